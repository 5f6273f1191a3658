#include "hostdb/standins/KordaStandIns.h"

#include "platform/db/Routines.h"
#include "platform/rtl/AmountInWords.h"

#include <QHash>
#include <QRegularExpression>

namespace hostdb {

namespace {

struct KordaState {
    rtl::Variant company;
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;
};

QHash<sqlite3*, KordaState>& kordaStates()
{
    static QHash<sqlite3*, KordaState> map;
    return map;
}

using db::routines::Mode;

void kordaProcedure(const char* name, std::vector<Mode> params, db::routines::Body body)
{
    db::routines::registerRoutine({QString::fromUtf8(name), std::move(params), false, std::move(body)});
}

void function(const char* name, std::vector<Mode> params, db::routines::Body body)
{
    db::routines::registerRoutine({QString::fromUtf8(name), std::move(params), true, std::move(body)});
}

rtl::Variant flag(bool on)
{
    return rtl::Variant(std::int64_t(on ? 1 : 0));
}

} // namespace

QString userMessage(const QString& text)
{
    static const QRegularExpression raised(QStringLiteral(R"(ORA-20\d\d\d:\s*(.*?)\s*(?:\nORA-\d{5}|$))"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = raised.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

void setRights(sqlite3* handle, bool noInsert, bool noUpdate, bool noDelete)
{
    KordaState& s = kordaStates()[handle];
    s.noInsert = noInsert;
    s.noUpdate = noUpdate;
    s.noDelete = noDelete;
}

double currentCompany(sqlite3* handle)
{
    return kordaStates().value(handle).company.toFloat();
}

void registerKordaStandIns()
{
    // The amount in words of the printed forms.
    function("KORDA.EXTENSO", {Mode::In}, [](sqlite3*, std::vector<rtl::Variant>& args) {
        return args.at(0).isNull() ? rtl::Variant() : rtl::Variant(rtl::amountInWords(args.at(0).toFloat()));
    });
    kordaProcedure(
        "KORDA.PKG_KORDA.SET_EMPRESA", {Mode::In}, [](sqlite3* h, std::vector<rtl::Variant>& args) {
            kordaStates()[h].company = args.at(0).isNull() ? rtl::Null : rtl::Variant(args.at(0).toInt());
            return rtl::Variant();
        });
    function("KORDA.PKG_KORDA.GET_EMPRESA", {},
             [](sqlite3* h, std::vector<rtl::Variant>&) { return kordaStates().value(h).company; });
    function("KORDA.PKG_KORDA.GET_NO_INSERT", {},
             [](sqlite3* h, std::vector<rtl::Variant>&) { return flag(kordaStates().value(h).noInsert); });
    function("KORDA.PKG_KORDA.GET_NO_UPDATE", {},
             [](sqlite3* h, std::vector<rtl::Variant>&) { return flag(kordaStates().value(h).noUpdate); });
    function("KORDA.PKG_KORDA.GET_NO_DELETE", {},
             [](sqlite3* h, std::vector<rtl::Variant>&) { return flag(kordaStates().value(h).noDelete); });
    kordaProcedure("KORDA.SET_NLS_PARAMETERS", {},
                   [](sqlite3*, std::vector<rtl::Variant>&) { return rtl::Variant(); });
    function("KORDA.PKG_ERRO.MENSAGEM_PKG", {Mode::In}, [](sqlite3*, std::vector<rtl::Variant>& args) {
        const QString message = userMessage(args.at(0).toString());
        return message.isEmpty() ? rtl::Variant() : rtl::Variant(message);
    });
}

} // namespace hostdb
