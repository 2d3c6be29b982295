#pragma once
// Printing a page's text as its view shows it (the Print command; a PDF when the printer
// writes to a file).

class QsciPrinter;
class TEditorView;

// Dark schemes print their colours on white paper. False when nothing could be printed.
bool PrintView(TEditorView& view, QsciPrinter& printer);
