#pragma once
// The toolbar's own icons: flat glyphs drawn with QPainter at the size and pixel ratio a
// button asks for, in colours taken from the application's palette when they are drawn, so
// they stay sharp on high-density screens and readable on light and dark palettes. They stand
// in for desktop theme icons too: a theme has a third of the buttons at most (none for the
// model, language and terminal buttons), and a toolbar in two styles looks patched together.

#include <QIcon>
#include <QString>

enum class TToolIcon : int {
  None,
  New,
  Open,
  Close,
  Save,
  Explore,
  Print,
  Cut,
  Copy,
  Paste,
  Find,
  Split,
  Preferences,
  Model,     // a module chip carrying the model's name without its "TM" family prefix
  Language,  // a tag carrying the language version
  Identify,
  CheckSyntax,
  MemoryMap,
  Run,
  NewDebug,
  Terminal,  // a debug terminal carrying its number
  Help,
  Count,
};

// A null icon for None; label is what Model, Language and Terminal glyphs show.
QIcon ToolbarIcon(TToolIcon glyph, const QString& label = {});
