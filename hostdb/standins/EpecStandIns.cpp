#include "hostdb/standins/EpecStandIns.h"

#include "platform/db/Routines.h"

namespace hostdb {

namespace {

QString texto(const rtl::Variant& v)
{
    return v.isNull() ? QString() : v.toString();
}

rtl::Variant descricaoSituacao(sqlite3*, std::vector<rtl::Variant>& args)
{
    const QString s = texto(args[0]);
    if (s == u"P")
        return rtl::Variant(QStringLiteral("Pendente"));
    if (s == u"R")
        return rtl::Variant(QStringLiteral("Rejeitada"));
    if (s == u"D")
        return rtl::Variant(QStringLiteral("Denegada"));
    if (s == u"A")
        return rtl::Variant(QStringLiteral("Autorizada"));
    if (s == u"C")
        return rtl::Variant(QStringLiteral("Cancelada"));
    return rtl::Variant(QString());
}

rtl::Variant descricaoFormaEmissao(sqlite3*, std::vector<rtl::Variant>& args)
{
    if (args[0].isNull())
        return rtl::Variant(QString());
    switch (int(args[0].toFloat())) {
    case 1:
        return rtl::Variant(QStringLiteral("Normal"));
    case 4:
        return rtl::Variant(QStringLiteral("Contingência EPEC"));
    default:
        return rtl::Variant(QString());
    }
}

} // namespace

void registerEpecStandIns()
{
    using db::routines::Mode;
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_NFE.DESCRICAO_SITUACAO"), {Mode::In}, true, &descricaoSituacao});
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_NFE.DESCRICAO_FORMA_EMISSAO"), {Mode::In}, true, &descricaoFormaEmissao});
}

} // namespace hostdb
