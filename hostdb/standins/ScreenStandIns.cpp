#include "hostdb/standins/ScreenStandIns.h"

#include "platform/db/Routines.h"

#include <QRegularExpression>

namespace hostdb {

namespace {

using db::routines::Mode;

void screenProcedure(const char* name, db::routines::Body body)
{
    db::routines::registerRoutine({QString::fromUtf8(name), {}, false, std::move(body)});
}

} // namespace

QString errorUserText(const QString& message)
{
    // A message raised by the database's own code: its text up to the next
    // "ORA-nnnnn" line of the error stack.
    static const QRegularExpression raised(QStringLiteral(R"(ORA-20\d\d\d:\s*(.*?)\s*(?:\nORA-\d{5}|$))"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = raised.match(message);
    return m.hasMatch() ? m.captured(1) : message;
}

void registerScreenStandIns()
{
    db::routines::registerRoutine({QStringLiteral("KORDA.PKG_ERRO.MENSAGEM_ERRO"),
                                   {Mode::In},
                                   true,
                                   [](sqlite3*, std::vector<rtl::Variant>& args) {
                                       const QString text = errorUserText(args.at(0).toString());
                                       return text.isEmpty() ? rtl::Variant() : rtl::Variant(text);
                                   }});
    screenProcedure("KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                    [](sqlite3*, std::vector<rtl::Variant>&) { return rtl::Variant(); });
    screenProcedure("KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                    [](sqlite3*, std::vector<rtl::Variant>&) { return rtl::Variant(); });
}

} // namespace hostdb
