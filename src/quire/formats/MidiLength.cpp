#include "quire/formats/MidiLength.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quire {

namespace {

// The tempo a file plays at until it sets one: 120 quarter notes a minute.
constexpr uint32_t kDefaultMicrosecondsPerQuarter = 500000;

uint32_t BigEndian(std::string_view bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

uint32_t LittleEndian32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;) value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

// The MIDI file inside a RIFF "RMID" file (its "data" chunk); the bytes as they are otherwise.
std::optional<std::string_view> BareMidi(std::string_view bytes) {
    if (!bytes.starts_with("RIFF")) return bytes;
    if (bytes.size() < 12 || bytes.substr(8, 4) != "RMID") return std::nullopt;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint64_t length = LittleEndian32(bytes, at + 4);
        if (bytes.substr(at, 4) == "data") {
            return bytes.substr(at + 8, size_t(std::min<uint64_t>(length, bytes.size() - at - 8)));
        }
        at += 8 + size_t(length) + (length & 1);  // chunks are padded to even lengths
    }
    return std::nullopt;
}

// A variable-length quantity (at most four bytes, seven bits each) at *at; empty when cut off.
std::optional<uint32_t> Quantity(std::string_view track, size_t* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (*at >= track.size()) return std::nullopt;
        const uint8_t byte = uint8_t(track[(*at)++]);
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) return value;
    }
    return std::nullopt;
}

struct TempoChange {
    uint64_t tick;
    uint32_t microsecondsPerQuarter;
};

// Walks one track's events: its last tick, and its tempo changes appended to *tempi. Empty when
// an event is not one a MIDI file holds.
std::optional<uint64_t> TrackEnd(std::string_view track, std::vector<TempoChange>* tempi) {
    uint64_t tick = 0;
    uint8_t running = 0;
    for (size_t at = 0; at < track.size();) {
        const std::optional<uint32_t> delta = Quantity(track, &at);
        if (!delta || at >= track.size()) break;  // cut short: it ends where it stops
        tick += *delta;
        uint8_t status = uint8_t(track[at]);
        if (status & 0x80) {
            ++at;
        } else if (running != 0) {
            status = running;
        } else {
            return std::nullopt;
        }
        if (status == 0xFF) {
            if (at >= track.size()) break;
            const uint8_t type = uint8_t(track[at++]);
            const std::optional<uint32_t> length = Quantity(track, &at);
            if (!length || *length > track.size() - at) break;
            if (type == 0x51 && *length == 3) {
                tempi->push_back({tick, BigEndian(track, at, 3)});
            }
            at += *length;
            if (type == 0x2F) break;  // the end of the track
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            const std::optional<uint32_t> length = Quantity(track, &at);
            if (!length || *length > track.size() - at) break;
            at += *length;
        } else if (status >= 0x80 && status < 0xF0) {
            running = status;
            at += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        } else {
            return std::nullopt;  // a real-time or common message has no place in a file
        }
    }
    return tick;
}

// Seconds from tick 0 to end through tempi (sorted by tick), at ticksPerQuarter.
double SecondsThrough(const std::vector<TempoChange>& tempi, uint64_t end,
                      uint32_t ticksPerQuarter) {
    double seconds = 0;
    uint64_t from = 0;
    uint32_t tempo = kDefaultMicrosecondsPerQuarter;
    for (const TempoChange& change : tempi) {
        if (change.tick >= end) break;
        seconds += double(change.tick - from) * tempo / 1e6 / ticksPerQuarter;
        from = change.tick;
        tempo = change.microsecondsPerQuarter;
    }
    return seconds + double(end - from) * tempo / 1e6 / ticksPerQuarter;
}

}  // namespace

std::optional<double> MidiPlayingSeconds(std::string_view bytes) {
    const std::optional<std::string_view> midi = BareMidi(bytes);
    if (!midi || midi->size() < 14 || !midi->starts_with("MThd")) return std::nullopt;
    const uint32_t headerLength = BigEndian(*midi, 4, 4);
    if (headerLength < 6 || headerLength > midi->size() - 8) return std::nullopt;
    const uint32_t format = BigEndian(*midi, 8, 2);
    const uint32_t division = BigEndian(*midi, 12, 2);
    if (format > 2 || division == 0) return std::nullopt;
    // Ticks are parts of a quarter note, or with the top bit set parts of a SMPTE frame, which
    // no tempo changes (frames a second in the high byte, negated; 29 stands for 29.97).
    double smpteTicksPerSecond = 0;
    if (division & 0x8000) {
        const int frames = -int(int8_t(uint8_t(division >> 8)));
        if (frames <= 0 || (division & 0xFF) == 0) return std::nullopt;
        smpteTicksPerSecond = (frames == 29 ? 29.97 : frames) * (division & 0xFF);
    }

    std::vector<TempoChange> shared;
    std::vector<uint64_t> ends;
    std::vector<std::vector<TempoChange>> own;
    for (size_t at = 8 + size_t(headerLength); at + 8 <= midi->size();) {
        const uint64_t length = BigEndian(*midi, at + 4, 4);
        const std::string_view body = midi->substr(at + 8, size_t(length));  // cut at the end
        if (midi->substr(at, 4) == "MTrk") {
            std::vector<TempoChange> tempi;
            const std::optional<uint64_t> end = TrackEnd(body, &tempi);
            if (!end) return std::nullopt;
            ends.push_back(*end);
            if (format == 2) {
                own.push_back(std::move(tempi));
            } else {
                shared.insert(shared.end(), tempi.begin(), tempi.end());
            }
        }
        at += 8 + size_t(std::min<uint64_t>(length, midi->size()));
    }
    if (ends.empty()) return std::nullopt;
    const auto byTick = [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; };
    auto seconds = [&](const std::vector<TempoChange>& tempi, uint64_t end) {
        return smpteTicksPerSecond > 0 ? double(end) / smpteTicksPerSecond
                                       : SecondsThrough(tempi, end, division);
    };
    if (format == 2) {
        double total = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            std::stable_sort(own[i].begin(), own[i].end(), byTick);
            total += seconds(own[i], ends[i]);
        }
        return total;
    }
    std::stable_sort(shared.begin(), shared.end(), byTick);
    return seconds(shared, *std::max_element(ends.begin(), ends.end()));
}

}  // namespace quire
