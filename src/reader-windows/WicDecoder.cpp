/*
 * Picks a container format from the first bytes, then decodes through the Windows Imaging
 * Component: factory, a stream over the caller's bytes, a decoder for that format, frame 0, and a
 * converter to 32-bit BGRA whose pixels are copied into a string. COM is set up for the call by
 * ComScope, and every interface sits in a ComRef that releases it on return. Every failure goes
 * through one path that stores a reason and returns false.
 */
#include "reader-windows/WicDecoder.h"

#include <cstring>

#include "reader-windows/WinApi.h"
// The GUIDs below are defined in this source, so no import library names the codec DLL:
// COM loads it when the factory is made.
#include <initguid.h>
#include <objbase.h>
#include <wincodec.h>

namespace quire {
namespace {

// Releases a COM interface when it goes out of scope.
template <typename Interface>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // Gives a creating call the slot to fill; it releases nothing already held, so it is used only
    // on an empty ComRef.
    Interface** out() { return &p_; }
    Interface* operator->() const { return p_; }
    Interface* get() const { return p_; }

private:
    Interface* p_ = nullptr;
};

// COM for this thread while a picture decodes; a thread that has it already keeps it.
class ComScope {
public:
    // S_FALSE (COM already set up on this thread) still counts as success, so the matching
    // CoUninitialize balances it; a thread in another apartment mode fails here and keeps its own
    // COM untouched.
    ComScope() : ok_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (ok_) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool ok_;
};

bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
    // The size test comes first, so a short input is never read past its end.
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

// The result is one of three format GUIDs or nullptr; the first signature that matches wins.
const GUID* ContainerOf(const std::string& bytes) {
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return &GUID_ContainerFormatPng;
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return &GUID_ContainerFormatJpeg;
    if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6))
        return &GUID_ContainerFormatGif;
    return nullptr;
}

}  // namespace

const char* WicFormatOf(const std::string& bytes) {
    const GUID* container = ContainerOf(bytes);
    if (!container) return nullptr;
    if (*container == GUID_ContainerFormatPng) return "PNG";
    // ContainerOf returns only three formats, so anything that is neither PNG nor JPEG is GIF.
    return *container == GUID_ContainerFormatJpeg ? "JPEG" : "GIF";
}

bool DecodeWithWic(const std::string& bytes, uint64_t maxPixels, DecodedPicture* out,
                   std::string* reason) {
    const GUID* container = ContainerOf(bytes);
    // The word used in each reason: the format's name, or "picture" when the bytes match no
    // signature.
    const std::string format = container ? WicFormatOf(bytes) : "picture";
    const auto refuse = [&](const std::string& why) {
        *reason = why;
        return false;
    };
    const std::string undecodable = "the " + format + " data cannot be decoded";
    // InitializeFromMemory takes its length as a DWORD, so larger inputs are refused before any
    // COM work.
    if (!container || bytes.size() > 0xFFFFFFFFu) return refuse(undecodable);

    // Declared before every ComRef, so it is destroyed after them: each interface is released
    // before COM is uninitialised.
    ComScope com;
    ComRef<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))))
        return refuse("the system has no decoder for " + format + " pictures");
    // The stream reads the bytes in place; they outlive every interface below.
    ComRef<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(
            reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), DWORD(bytes.size()))))
        return refuse(undecodable);
    ComRef<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(*container, nullptr, decoder.out())))
        return refuse("the system has no decoder for " + format + " pictures");
    ComRef<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    if (FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height)))
        return refuse(undecodable);
    if (width == 0 || height == 0) return refuse("the picture has no size");
    // The product is taken in 64 bits, so it cannot wrap: a 40000 by 40000 frame is 1,600,000,000
    // pixels, refused when maxPixels is 1,000,000.
    if (uint64_t(width) * height > maxPixels) return refuse("the picture is too large");
    ComRef<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return refuse(undecodable);
    // Four bytes a pixel with no row padding: a 3 by 2 frame has a stride of 12 and a buffer of 24
    // bytes.
    const UINT stride = width * 4;
    std::string pixels(size_t(stride) * height, '\0');
    // A null rectangle asks for the whole frame, so the buffer size must be exactly stride times
    // height.
    if (FAILED(converter->CopyPixels(nullptr, stride, UINT(pixels.size()),
                                     reinterpret_cast<BYTE*>(pixels.data()))))
        return refuse(undecodable);
    out->width = int(width);
    out->height = int(height);
    out->pixels = std::move(pixels);
    return true;
}

}  // namespace quire
