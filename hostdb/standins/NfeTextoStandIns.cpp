#include "hostdb/standins/NfeTextoStandIns.h"
#include "hostdb/standins/StandInSql.h"

#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <QDate>

#include <array>
#include <cmath>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

// One row of a statement on the embedded tables (?1, ?2 ...); empty when none.
std::vector<Variant> row(sqlite3* handle, const char* sql, const std::vector<Variant>& values)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        throw db::DbError(20000, QStringLiteral("ORA-20000: ") + message);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        bindValue(stmt, int(i) + 1, values[i]);
    std::vector<Variant> result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                result.emplace_back();
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                result.emplace_back(sqlite3_column_double(stmt, c));
                break;
            default:
                result.emplace_back(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
            }
        }
    } else if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        throw db::DbError(20000, QStringLiteral("ORA-20000: ") + message);
    }
    sqlite3_finalize(stmt);
    return result;
}

Variant rawScalar(sqlite3* handle, const char* sql, const std::vector<Variant>& values)
{
    const auto r = row(handle, sql, values);
    return r.empty() ? Variant() : r.front();
}

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits;
}

int ufIbge(const QString& uf)
{
    static const std::array<std::pair<const char16_t*, int>, 27> codigos{{
        {u"RO", 11}, {u"AC", 12}, {u"AM", 13}, {u"RR", 14}, {u"PA", 15}, {u"AP", 16}, {u"TO", 17},
        {u"MA", 21}, {u"PI", 22}, {u"CE", 23}, {u"RN", 24}, {u"PB", 25}, {u"PE", 26}, {u"AL", 27},
        {u"SE", 28}, {u"BA", 29}, {u"MG", 31}, {u"ES", 32}, {u"RJ", 33}, {u"SP", 35}, {u"PR", 41},
        {u"SC", 42}, {u"RS", 43}, {u"MS", 50}, {u"MT", 51}, {u"GO", 52}, {u"DF", 53},
    }};
    const QString u = uf.trimmed().toUpper();
    for (const auto& [sigla, codigo] : codigos)
        if (u == QStringView(sigla))
            return codigo;
    return 0;
}

QString zeros(const QString& text, int size)
{
    const QString t = text.right(size);
    return QString(size - t.size(), u'0') + t;
}

Variant chaveAcesso(sqlite3* handle, std::vector<Variant>& args)
{
    const QString tipo = args[1].toString().trimmed().toUpper();
    const char* sql = tipo == u"S"
                          ? "SELECT E.UF, N.DATA_EMISSAO, E.CGC, N.SERIE, N.NOTA_SAIDA"
                            "  FROM KORDA_MAT__NOTA_SAIDA N JOIN KORDA_FIS__EMPRESA E"
                            "    ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.SEQUENCIAL_NOTA_SAIDA = ?1"
                          : "SELECT E.UF, N.DATA_EMISSAO, E.CGC, N.SERIE, N.NOTA_ENTRADA"
                            "  FROM KORDA_MAT__NOTA_ENTRADA N JOIN KORDA_FIS__EMPRESA E"
                            "    ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA WHERE N.SEQUENCIAL_NOTA_ENTRADA = ?1";
    const auto r = row(handle, sql, {args[0]});
    if (r.empty())
        return {};
    const QDate emissao =
        r[1].isNull() ? QDate(1899, 12, 30) : QDate(1899, 12, 30).addDays(qint64(std::floor(r[1].toFloat())));
    const QString numero = r[4].isNull() ? QString() : QString::number(qint64(r[4].toFloat()));
    const QString sequencial = QString::number(qint64(args[0].toFloat()));
    const QString base = zeros(QString::number(ufIbge(r[0].toString())), 2) + emissao.toString(u"yyMM") +
                         zeros(digitsOf(r[2].toString()), 14) + u"55" + zeros(digitsOf(r[3].toString()), 3) +
                         zeros(numero, 9) + u"1" + zeros(sequencial, 8);
    return Variant(base + QString::number(digitoModulo11(base)));
}

Variant formataCnpj(const Variant& numero)
{
    if (numero.isNull())
        return {};
    const QString d = numero.toString().trimmed();
    if (d.size() == 14 && digitsOf(d) == d)
        return Variant(d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' +
                       d.mid(12, 2));
    if (d.size() == 11 && digitsOf(d) == d)
        return Variant(d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2));
    return Variant(d);
}

void registerTotal(const char* name, const char* sql)
{
    db::routines::registerRoutine({QString::fromLatin1(name),
                                   {Mode::In},
                                   true,
                                   [sql](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                                       const Variant v = rawScalar(handle, sql, {args[0]});
                                       return v.isNull() ? Variant(0.0) : v;
                                   }});
}

void registerCfops(const char* name, const char* sql)
{
    db::routines::registerRoutine({QString::fromLatin1(name),
                                   {Mode::In},
                                   true,
                                   [sql](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                                       return rawScalar(handle, sql, {args[0]});
                                   }});
}

} // namespace

void registerNfeTextoStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_MAT.CHAVE_ACESSO_NFE"), {Mode::In, Mode::In}, true, chaveAcesso});
    registerRoutine({QStringLiteral("KORDA.CODIGO_UF_IBGE"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         const int codigo = args[0].isNull() ? 0 : ufIbge(args[0].toString());
                         return codigo ? Variant(codigo) : Variant();
                     }});
    registerRoutine({QStringLiteral("KORDA.COMPLETAR_IE"),
                     {Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         if (args[0].isNull())
                             return {};
                         const QString ie = args[0].toString().trimmed();
                         if (ie.compare(u"ISENTO", Qt::CaseInsensitive) == 0)
                             return Variant(QStringLiteral("ISENTO"));
                         const QString d = digitsOf(ie);
                         return d.isEmpty() ? Variant() : Variant(d);
                     }});
    registerRoutine({QStringLiteral("KORDA.FORMATA_CNPJ"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant { return formataCnpj(args[0]); }});
    registerCfops(
        "KORDA_MAT.CONCATENA_CFOP_ENTRADA",
        "SELECT group_concat(T, ' / ') FROM (SELECT DISTINCT CAST(T.CODIGO_NATUREZA_OPERACAO AS INTEGER)"
        " || IFNULL(' - ' || (SELECT MAX(N.DESCRICAO) FROM KORDA_MAT__NATUREZA_OPERACAO N"
        "   WHERE N.CODIGO_NATUREZA_OPERACAO = CAST(T.CODIGO_NATUREZA_OPERACAO AS INTEGER)), '') T"
        "  FROM KORDA_MAT__TRIBUTACAO_ENTRADA T WHERE T.SEQUENCIAL_NOTA_ENTRADA = ?1"
        "   AND T.CODIGO_NATUREZA_OPERACAO IS NOT NULL ORDER BY 1)");
    registerCfops(
        "KORDA_VEN.CONCATENA_CFOP_SAIDA",
        "SELECT group_concat(T, ' / ') FROM (SELECT DISTINCT CAST(T.CODIGO_NATUREZA_OPERACAO AS INTEGER)"
        " || IFNULL(' - ' || (SELECT MAX(N.DESCRICAO) FROM KORDA_MAT__NATUREZA_OPERACAO N"
        "   WHERE N.CODIGO_NATUREZA_OPERACAO = CAST(T.CODIGO_NATUREZA_OPERACAO AS INTEGER)), '') T"
        "  FROM KORDA_FIS__TRIBUTACAO_SAIDA T WHERE T.SEQUENCIAL_NOTA_SAIDA = ?1"
        "   AND T.CODIGO_NATUREZA_OPERACAO IS NOT NULL ORDER BY 1)");
    // The operation code of an outgoing invoice: its highest tax line's.
    registerCfops("KORDA_VEN.CODIGO_NATUREZA",
                  "SELECT CAST(MAX(CODIGO_NATUREZA_OPERACAO) AS INTEGER) FROM KORDA_FIS__TRIBUTACAO_SAIDA"
                  " WHERE SEQUENCIAL_NOTA_SAIDA = ?1");
    // The operation code of an incoming invoice, and the one its return
    // goes under: here both are its highest tax line's (the host maps the
    // return's own code).
    registerCfops("KORDA_MAT.F_NATUREZA_OPERACAO",
                  "SELECT CAST(MAX(CODIGO_NATUREZA_OPERACAO) AS INTEGER) FROM KORDA_MAT__TRIBUTACAO_ENTRADA"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
    registerCfops("KORDA_MAT.NATUREZA_DEVOLUCAO",
                  "SELECT CAST(MAX(CODIGO_NATUREZA_OPERACAO) AS INTEGER) FROM KORDA_MAT__TRIBUTACAO_ENTRADA"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
    registerTotal("KORDA_MAT.F_BASE_ICMS", "SELECT SUM(BASE_CALCULO) FROM KORDA_MAT__TRIBUTACAO_ENTRADA"
                                           " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
    registerTotal("KORDA_MAT.F_VALOR_ICMS",
                  "SELECT SUM(IMPOSTO_CREDITADO) FROM KORDA_MAT__TRIBUTACAO_ENTRADA"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
    registerTotal("KORDA_MAT.F_VALOR_IPI", "SELECT SUM(IMPOSTO_CREDITADO) FROM KORDA_MAT__TRIBUTACAO_ENTRADA"
                                           " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 AND CODIGO_TIPO_IMPOSTO = 2");
    // The invoice's ICMS rate: its highest ICMS line's.
    registerTotal("KORDA_MAT.F_ALIQUOTA_ICMS",
                  "SELECT MAX(ALIQUOTA) FROM KORDA_MAT__TRIBUTACAO_ENTRADA"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
    registerTotal("KORDA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR",
                  "SELECT SUM(BASE_CALCULO_ST) FROM KORDA_MAT__TRIBUTACAO_ENTRADA"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
    registerTotal("KORDA_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR",
                  "SELECT SUM(IMPOSTO_ST) FROM KORDA_MAT__TRIBUTACAO_ENTRADA"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
    registerTotal("KORDA_FIS.BASE_ICMS", "SELECT SUM(BASE_CALCULO) FROM KORDA_FIS__TRIBUTACAO_SAIDA"
                                         " WHERE SEQUENCIAL_NOTA_SAIDA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
    registerTotal("KORDA_FIS.VALOR_ICMS", "SELECT SUM(IMPOSTO_DEBITADO) FROM KORDA_FIS__TRIBUTACAO_SAIDA"
                                          " WHERE SEQUENCIAL_NOTA_SAIDA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
    registerTotal("KORDA_FIS.BASE_ICMS_SUBSTITUICAO",
                  "SELECT SUM(BASE_CALCULO_ST) FROM KORDA_FIS__TRIBUTACAO_SAIDA"
                  " WHERE SEQUENCIAL_NOTA_SAIDA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
    registerTotal("KORDA_FIS.VALOR_ICMS_SUBSTITUICAO",
                  "SELECT SUM(IMPOSTO_ST) FROM KORDA_FIS__TRIBUTACAO_SAIDA"
                  " WHERE SEQUENCIAL_NOTA_SAIDA = ?1 AND CODIGO_TIPO_IMPOSTO = 1");
}

} // namespace hostdb
