/*
 * Prints a view through QScintilla's printer after choosing the print colour mode from the
 * lightness of the default style's background. Below the midpoint the text prints in its colours
 * on white paper; otherwise it prints as shown. A result of 0 from printRange counts as failure.
 */
#include "EditorPrint.h"

#include "EditorView.h"

#include <Qsci/qsciprinter.h>

#include <QColor>

namespace {

constexpr int kDarkLightness = 128;  // of 255

// Scintilla keeps colours as 0x00BBGGRR.
QColor ColourOf(long value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace

bool PrintView(TEditorView& view, QsciPrinter& printer) {
  const QColor paper = ColourOf(view.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK,
                                                   QsciScintillaBase::STYLE_DEFAULT));
  const bool dark = paper.lightness() < kDarkLightness;
  view.SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE,
                     dark ? QsciScintillaBase::SC_PRINT_COLOURONWHITE
                          : QsciScintillaBase::SC_PRINT_NORMAL);
  return printer.printRange(&view) != 0;
}
