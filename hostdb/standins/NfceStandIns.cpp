#include "hostdb/standins/NfceStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

namespace {

struct Situacao {
    char16_t letra;
    const char16_t* texto;
};

constexpr Situacao situacoes[] = {
    {u'D', u"Digitação"}, {u'P', u"Em Processamento"}, {u'A', u"Autorizada"},  {u'G', u"Denegada"},
    {u'C', u"Cancelada"}, {u'B', u"Não Transmitida"},  {u'I', u"Inutilizada"},
};

} // namespace

void registerNfceStandIns()
{
    using db::routines::Mode;
    using db::routines::registerRoutine;
    using rtl::Variant;
    registerRoutine({QStringLiteral("KORDA_PDV.SO_NUMERO"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& a) -> Variant {
                         if (a[0].isNull())
                             return rtl::Null;
                         QString digitos;
                         for (const QChar c : a[0].toString())
                             if (c >= u'0' && c <= u'9')
                                 digitos += c;
                         return digitos.isEmpty() ? rtl::Null : Variant(digitos);
                     }});
    registerRoutine({QStringLiteral("KORDA_PDV.FORMAT_DATE_NFCE"),
                     {Mode::In},
                     true,
                     [](sqlite3* h, std::vector<Variant>& a) -> Variant {
                         if (a[0].isNull())
                             return rtl::Null;
                         return scalar(h,
                                       "SELECT TO_CHAR(:1, 'YYYY-MM-DD') || 'T' || TO_CHAR(:2, 'HH24:MI:SS') "
                                       "|| '-03:00' FROM DUAL",
                                       {a[0], a[0]});
                     }});
    // The point of sale's date and time text ("dd/mm/yyyy hh24:mi:ss") as a date.
    registerRoutine({QStringLiteral("KORDA_PDV.FORMAT_DATE_PDV"),
                     {Mode::In},
                     true,
                     [](sqlite3* h, std::vector<Variant>& a) -> Variant {
                         if (a[0].isNull() || a[0].toString().trimmed().isEmpty())
                             return rtl::Null;
                         return scalar(h, "SELECT TO_DATE(:1, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL", {a[0]});
                     }});
    registerRoutine({QStringLiteral("KORDA_PDV.RETORNA_FORMA_PGTO_NFCE"),
                     {Mode::In},
                     true,
                     [](sqlite3* h, std::vector<Variant>& a) -> Variant {
                         return scalar(h,
                                       "SELECT CASE WHEN COUNT(1) = 0 THEN 2 "
                                       "WHEN SUM(CASE WHEN FP.CODIGO_FORMA_PGTO_SEFAZ = '05' THEN 1 ELSE 0 "
                                       "END) > 0 THEN 1 ELSE 0 END "
                                       "FROM KORDA_PDV.CUPOM_RECEBIMENTO CR "
                                       "LEFT JOIN KORDA_PDV.FORMA_PAGAMENTO FP "
                                       "ON FP.ID_FORMA_PAGAMENTO = CR.ID_FORMA_PAGAMENTO "
                                       "WHERE CR.ID_CUPOM = :1",
                                       {a[0]});
                     }});
    registerRoutine({QStringLiteral("KORDA_PDV.DESCRICAO_SITUACAO"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& a) -> Variant {
                         const QString letra = a[0].toString().trimmed().toUpper();
                         for (const Situacao& s : situacoes)
                             if (letra == QString(QChar(s.letra)))
                                 return Variant(QString::fromUtf16(s.texto));
                         return rtl::Null;
                     }});
}

} // namespace hostdb
