#pragma once
// The texts of the About window, built from the product information.

#include <QString>

// "Version: 2.5.3"
QString AboutVersionText();
// "Copyright: © 2026 Korvane, Inc."
QString AboutNoticeText();
// The comment after its first ": " ("TM1, TM2, ..."); the whole comment when it has none.
QString SupportedModulesText(const QString& comment);
QString WebSiteUrl();
// "mailto:" + the support address.
QString SupportMailUrl();
