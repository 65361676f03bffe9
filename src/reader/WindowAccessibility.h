#pragma once

class QWidget;

namespace quire {

// What a screen reader sees of the reader's window (Qt's accessibility interfaces, which the
// platform bridges to AT-SPI):
//  - the window: role "window", named by its caption (the book's title in the menu, the
//    chapter's title in the chapter view), so opening a chapter is announced by a name change;
//  - the caption labels (title, subtitle, instruction): static text carrying their shown text;
//  - the pictures: images, named by what they show;
//  - the chapter text: read in the chapter's own characters and lines (ChapterTextAccessible);
//  - what is said to the screen reader alone (a Find that found nothing): an alert (Announcer);
//  - the chapter list: its current entry, which a screen reader takes for the focus, only
//    while the list has the focus (ChapterList), so one object reports the focus at a time;
//  - decorations (the bevel around the chapter picture): left out of the tree.
// The list and buttons keep Qt's own interfaces.
//
// Installs the interface factory once per process; safe to call for every window.
void InstallWindowAccessibility();

// Leaves `widget` out of the accessibility tree of its window.
void MarkAsDecoration(QWidget* widget);

}  // namespace quire
