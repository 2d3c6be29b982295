/*
 * Assembles the About window's strings from the product constants.
 */
#include "AboutTexts.h"

#include "ProductInfo.h"

QString AboutVersionText() { return QStringLiteral("Version: ") + kProductVersion; }

QString AboutNoticeText() {
  return QString::fromUtf8(kLegalNoticeLabel) + ": " + QString::fromUtf8(kLegalNotice);
}

// For "Supported Modules: TM1, ..." the ": " sits at index 17, so mid(19) starts at "TM1".
QString SupportedModulesText(const QString& comment) {
  const qsizetype colon = comment.indexOf(": ");
  return colon < 0 ? comment : comment.mid(colon + 2);
}

QString WebSiteUrl() { return QString::fromUtf8(kWebSite); }

QString SupportMailUrl() { return QStringLiteral("mailto:") + kSupportEmail; }
