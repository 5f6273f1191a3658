#include "hostdb/standins/BoletoGeracaoStandIns.h"

#include "hostdb/standins/StandInSql.h"

#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <algorithm>
#include <cmath>

namespace hostdb {

namespace boleto_geracao_standins {

using rtl::Variant;

QString digitsOnly(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

// The bank and account that count the title's boleto numbers.
struct Issuer {
    Variant bank;
    Variant account;
};

Issuer issuerOf(sqlite3* h, const Variant& title)
{
    const Variant correspondent = scalar(
        h, "SELECT BANCO_CORRESPONDENTE FROM KORDA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :1",
        {title});
    if (!correspondent.isNull())
        return {correspondent, scalar(h,
                                      "SELECT SEQ_CONTA_CORRESPONDENTE FROM KORDA_FIN.TITULO_RECEBER "
                                      "WHERE SEQUENCIAL_TITULO_RECEBER = :1",
                                      {title})};
    return {scalar(h,
                   "SELECT B.CODIGO_BANCO FROM KORDA_FIN.TITULO_RECEBER T, KORDA_FIN.BANCO B "
                   "WHERE T.SEQUENCIAL_TITULO_RECEBER = :1 AND B.CODIGO_BANCO = T.CODIGO_BANCO",
                   {title}),
            scalar(h,
                   "SELECT NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE) "
                   "FROM KORDA_FIN.TITULO_RECEBER T, KORDA_FIN.BANCO B "
                   "WHERE T.SEQUENCIAL_TITULO_RECEBER = :1 AND B.CODIGO_BANCO = T.CODIGO_BANCO",
                   {title})};
}

Variant geraNossoNumero(sqlite3* h, std::vector<Variant>& args)
{
    const Variant title = args.at(0);
    const Variant current = scalar(
        h, "SELECT NUMERO_TITULO_BANCO FROM KORDA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :1",
        {title});
    if (!current.isNull() && !current.toString().trimmed().isEmpty())
        return {};
    const Issuer issuer = issuerOf(h, title);
    if (issuer.bank.isNull())
        throw db::DbError(20001, QStringLiteral("ORA-20001: Título sem banco para gerar o nosso número."));
    const QString kind =
        scalar(h, "SELECT NVL(TRIM(TIPO_NUMERACAO_BOLETO), 'B') FROM KORDA_FIN.BANCO WHERE CODIGO_BANCO = :1",
               {issuer.bank})
            .toString();
    const double start = numero(scalar(h,
                                       "SELECT NVL(NOSSO_NUMERO_INI, 1) FROM KORDA_FIN.CONTA_CORRENTE "
                                       "WHERE SEQUENCIAL_CONTA_CORRENTE = :1",
                                       {issuer.account}));
    const double begin = start > 0 ? start : 1;
    double next = 0;
    if (kind == u"C") {
        next = std::max(numero(scalar(h,
                                      "SELECT NUMERO_BOLETO FROM KORDA_FIN.CONTA_CORRENTE "
                                      "WHERE SEQUENCIAL_CONTA_CORRENTE = :1",
                                      {issuer.account})) +
                            1,
                        begin);
        scalar(h,
               "UPDATE KORDA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = :1 WHERE SEQUENCIAL_CONTA_CORRENTE = :2",
               {Variant(next), issuer.account});
    } else {
        next = std::max(numero(scalar(h, "SELECT NUMERO_BOLETO FROM KORDA_FIN.BANCO WHERE CODIGO_BANCO = :1",
                                      {issuer.bank})) +
                            1,
                        begin);
        scalar(h, "UPDATE KORDA_FIN.BANCO SET NUMERO_BOLETO = :1 WHERE CODIGO_BANCO = :2",
               {Variant(next), issuer.bank});
    }
    QString number = QString::number(qint64(next));
    if (issuer.bank.toInt() == 1) {
        const QString agreement =
            digitsOnly(scalar(h,
                              "SELECT CODIGO_CONVENIO_PAGAMENTO FROM KORDA_FIN.CONTA_CORRENTE "
                              "WHERE SEQUENCIAL_CONTA_CORRENTE = :1",
                              {issuer.account})
                           .toString());
        if (agreement.size() == 7)
            number = agreement + number.rightJustified(10, u'0');
        else if (agreement.size() == 6)
            number = agreement + number.rightJustified(5, u'0');
    }
    scalar(
        h,
        "UPDATE KORDA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :1 WHERE SEQUENCIAL_TITULO_RECEBER = :2",
        {Variant(number), title});
    return {};
}

double dayOf(const Variant& date)
{
    return date.isNull()
               ? 0
               : std::floor(date.type() == Variant::Type::DateTime ? date.toDateTime() : date.toFloat());
}

Variant valorAtualizado(sqlite3* h, std::vector<Variant>& args)
{
    if (args.empty() || args[0].isNull())
        return rtl::Null;
    const Variant date = args.size() > 1 ? args[1] : Variant();
    const Variant open = scalar(h, "SELECT KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:1, :2) FROM DUAL",
                                {args[0], Variant(dayOf(date))});
    if (open.isNull() || open.toFloat() <= 0)
        return open;
    const double late = numero(scalar(h,
                                      "SELECT :2 - TRUNC(DATA_VENCIMENTO) FROM KORDA_FIN.TITULO_RECEBER "
                                      "WHERE SEQUENCIAL_TITULO_RECEBER = :1",
                                      {args[0], Variant(dayOf(date))}));
    if (late <= 0)
        return open;
    const double charges =
        numero(scalar(h,
                      "SELECT NVL(VALOR, 0) * NVL(MULTA, 0) / 100 + NVL(MORA_DIARIA, 0) * :2 "
                      "FROM KORDA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :1",
                      {args[0], Variant(late)}));
    return Variant(centavos(open.toFloat() + charges));
}

Variant parcela(sqlite3* h, std::vector<Variant>& args)
{
    if (args.empty() || args[0].isNull())
        return rtl::Null;
    const Variant place =
        scalar(h,
               "SELECT COUNT(*) FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R, "
               "KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER O, KORDA_FIN.TITULO_RECEBER T, "
               "KORDA_FIN.TITULO_RECEBER S "
               "WHERE R.SEQUENCIAL_TITULO_RECEBER = :1 AND O.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA "
               "AND T.SEQUENCIAL_TITULO_RECEBER = O.SEQUENCIAL_TITULO_RECEBER "
               "AND S.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
               "AND (NVL(T.DATA_VENCIMENTO, 0) < NVL(S.DATA_VENCIMENTO, 0) "
               "OR (NVL(T.DATA_VENCIMENTO, 0) = NVL(S.DATA_VENCIMENTO, 0) "
               "AND T.SEQUENCIAL_TITULO_RECEBER <= S.SEQUENCIAL_TITULO_RECEBER))",
               {args[0]});
    const qint64 n = std::max<qint64>(1, place.toInt());
    return Variant(QString::number(n).rightJustified(3, u'0'));
}

Variant retiraEspacos(sqlite3*, std::vector<Variant>& args)
{
    if (args.empty() || args[0].isNull())
        return rtl::Null;
    QString text = args[0].toString();
    text.remove(u' ');
    return text.isEmpty() ? rtl::Null : Variant(text);
}

Variant formataCodigoCedente(sqlite3*, std::vector<Variant>& args)
{
    if (args.size() < 2 || args[1].isNull())
        return rtl::Null;
    const int bank = args[0].isNull() ? 0 : args[0].toInt();
    const QString code = args[1].toString().trimmed();
    if (bank == 756)
        return Variant(digitsOnly(code).right(7).rightJustified(7, u'0'));
    if (bank == 104)
        return Variant(digitsOnly(code).right(6).rightJustified(6, u'0'));
    return Variant(code);
}

} // namespace boleto_geracao_standins

void registerBoletoGeracaoStandIns()
{
    using db::routines::Mode;
    using db::routines::registerRoutine;
    namespace s = boleto_geracao_standins;
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO"),
                     {Mode::In},
                     false,
                     s::geraNossoNumero});
    registerRoutine(
        {QStringLiteral("KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO"), {}, true, s::valorAtualizado});
    registerRoutine({QStringLiteral("KORDA_FIN.PARCELA"), {Mode::In}, true, s::parcela});
    registerRoutine({QStringLiteral("KORDA.RETIRA_ESPACOS"), {Mode::In}, true, s::retiraEspacos});
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE"),
                     {Mode::In, Mode::In},
                     true,
                     s::formataCodigoCedente});
}

} // namespace hostdb
