#include "hostdb/standins/BoletoGeracaoStandIns.h"

#include "hostdb/standins/StandInSql.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace hostdb {

// What numbering a title reads, in one statement: its number, the bank and
// account that count its numbers (the correspondent ones when it names a
// correspondent bank), the bank's kind and count, the account's count, range
// start and agreement.
const char* const boletoNumberingRead =
    "SELECT T.NUMERO_TITULO_BANCO, B.CODIGO_BANCO, C.SEQUENCIAL_CONTA_CORRENTE, "
    "CASE WHEN LENGTH(TRIM(B.TIPO_NUMERACAO_BOLETO)) > 0 THEN TRIM(B.TIPO_NUMERACAO_BOLETO) ELSE 'B' END, "
    "NVL(B.NUMERO_BOLETO, 0), NVL(C.NUMERO_BOLETO, 0), NVL(C.NOSSO_NUMERO_INI, 1), "
    "C.CODIGO_CONVENIO_PAGAMENTO "
    "FROM KORDA_FIN.TITULO_RECEBER T "
    "LEFT JOIN KORDA_FIN.BANCO B ON B.CODIGO_BANCO = NVL(T.BANCO_CORRESPONDENTE, T.CODIGO_BANCO) "
    "LEFT JOIN KORDA_FIN.BANCO BT ON BT.CODIGO_BANCO = T.CODIGO_BANCO "
    "LEFT JOIN KORDA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = CASE WHEN T.BANCO_CORRESPONDENTE "
    "IS NOT NULL THEN T.SEQ_CONTA_CORRESPONDENTE ELSE NVL(T.SEQUENCIAL_CONTA_CORRENTE, "
    "BT.SEQUENCIAL_CONTA_CORRENTE) END "
    "WHERE T.SEQUENCIAL_TITULO_RECEBER = :1";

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

struct Numeracao {
    bool found = false;
    QString current, kind, agreement;
    Variant bank, account;
    double bankCount = 0, accountCount = 0, start = 1;
};

Numeracao readNumeracao(sqlite3* h, const Variant& title)
{
    const QByteArray sql = db::dialect::translate(QString::fromLatin1(boletoNumberingRead)).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(h)));
    bindValue(st, 1, title);
    Numeracao n;
    const auto text = [st](int c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    };
    const auto value = [st](int c) {
        return sqlite3_column_type(st, c) == SQLITE_NULL ? Variant() : Variant(sqlite3_column_double(st, c));
    };
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        n.found = true;
        n.current = text(0).trimmed();
        n.bank = value(1);
        n.account = value(2);
        n.kind = text(3);
        n.bankCount = sqlite3_column_double(st, 4);
        n.accountCount = sqlite3_column_double(st, 5);
        n.start = sqlite3_column_double(st, 6);
        n.agreement = digitsOnly(text(7));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw db::DbError(20000, QString::fromUtf8(sqlite3_errmsg(h)));
    return n;
}

Variant geraNossoNumero(sqlite3* h, std::vector<Variant>& args)
{
    const Variant title = args.at(0);
    const Numeracao n = readNumeracao(h, title);
    if (!n.found || !n.current.isEmpty())
        return {};
    if (n.bank.isNull())
        throw db::DbError(20001, QStringLiteral("ORA-20001: Título sem banco para gerar o nosso número."));
    const double begin = n.start > 0 ? n.start : 1;
    const bool perAccount = n.kind == u"C";
    const double next = std::max((perAccount ? n.accountCount : n.bankCount) + 1, begin);
    if (perAccount)
        scalar(h,
               "UPDATE KORDA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = :1 WHERE SEQUENCIAL_CONTA_CORRENTE = :2",
               {Variant(next), n.account});
    else
        scalar(h, "UPDATE KORDA_FIN.BANCO SET NUMERO_BOLETO = :1 WHERE CODIGO_BANCO = :2",
               {Variant(next), n.bank});
    QString number = QString::number(qint64(next));
    if (n.bank.toInt() == 1) {
        if (n.agreement.size() == 7)
            number = n.agreement + number.rightJustified(10, u'0');
        else if (n.agreement.size() == 6)
            number = n.agreement + number.rightJustified(5, u'0');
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
                                      "SELECT :1 - TRUNC(DATA_VENCIMENTO) FROM KORDA_FIN.TITULO_RECEBER "
                                      "WHERE SEQUENCIAL_TITULO_RECEBER = :2",
                                      {Variant(dayOf(date)), args[0]}));
    if (late <= 0)
        return open;
    const double charges =
        numero(scalar(h,
                      "SELECT NVL(VALOR, 0) * NVL(MULTA, 0) / 100 + NVL(MORA_DIARIA, 0) * :1 "
                      "FROM KORDA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :2",
                      {Variant(late), args[0]}));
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
