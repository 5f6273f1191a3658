#include "hostdb/InvoiceRoutines.h"
#include "hostdb/standins/StandInSql.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

struct ConnectionState {
    int notaSuprimento = 0;
    std::vector<std::int64_t> desvinculadas;
};

std::mutex& stateMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, ConnectionState>& states()
{
    static std::map<sqlite3*, ConnectionState> map;
    return map;
}

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits;
}

// Screen caption and colour of the workspace's situation boxes, by the
// procedure's own letters (D the open invoices, I those with divergences).
struct Tela {
    char16_t letra;
    const char16_t* caption;
    const char16_t* cor;
};
constexpr Tela telas[] = {
    {u'D', u"* Abertas", u"clWindowText"}, {u'V', u"* Advertências", u"clOlive"},
    {u'I', u"* Divergentes", u"clRed"},    {u'C', u"* Canceladas", u"clGray"},
    {u'R', u"* Denegadas", u"clMaroon"},   {u'F', u"* Fechadas", u"clBlue"},
    {u'O', u"* Ag. Análise", u"clPurple"}, {u'L', u"* Analisado", u"clGreen"},
};

QString situacaoNotaEntrada(const QString& letra)
{
    static const std::map<QString, QString> map = {
        {QStringLiteral("A"), QStringLiteral("ABERTA")},
        {QStringLiteral("D"), QStringLiteral("DIVERGÊNCIAS")},
        {QStringLiteral("V"), QStringLiteral("ADVERTÊNCIAS")},
        {QStringLiteral("O"), QStringLiteral("AG. ANÁLISE")},
        {QStringLiteral("L"), QStringLiteral("ANALISADO")},
        {QStringLiteral("F"), QStringLiteral("FECHADA")},
        {QStringLiteral("C"), QStringLiteral("CANCELADA")},
        {QStringLiteral("R"), QStringLiteral("DENEGADA")},
    };
    const auto it = map.find(letra.trimmed().toUpper());
    return it == map.end() ? QString() : it->second;
}

QString situacaoNfe(const QString& letra)
{
    static const std::map<QString, QString> map = {
        {QStringLiteral("D"), QStringLiteral("DIGITADA")},
        {QStringLiteral("P"), QStringLiteral("PENDENTE")},
        {QStringLiteral("T"), QStringLiteral("TRANSMITIDA")},
        {QStringLiteral("A"), QStringLiteral("AUTORIZADA")},
        {QStringLiteral("C"), QStringLiteral("CANCELADA")},
        {QStringLiteral("R"), QStringLiteral("DENEGADA")},
        {QStringLiteral("I"), QStringLiteral("INUTILIZADA")},
    };
    const auto it = map.find(letra.trimmed().toUpper());
    return it == map.end() ? QString() : it->second;
}

QString formaEmissao(std::int64_t forma)
{
    switch (forma) {
    case 1:
        return QStringLiteral("NORMAL");
    case 2:
        return QStringLiteral("CONTINGÊNCIA FS");
    case 4:
        return QStringLiteral("CONTINGÊNCIA EPEC");
    case 5:
        return QStringLiteral("CONTINGÊNCIA FS-DA");
    case 6:
        return QStringLiteral("CONTINGÊNCIA SVC-AN");
    case 7:
        return QStringLiteral("CONTINGÊNCIA SVC-RS");
    default:
        return {};
    }
}

// The next own number of a company and kind. The counter row is updated
// before it is read, so the write lock of the save transaction is taken at
// once: a second save waits for (or fails on) that lock and can never be
// handed the same number. A new counter starts above the highest number
// already stored for the company.
Variant gerarNumeroNfe(sqlite3* handle, std::vector<Variant>& args)
{
    if (args[0].isNull() || args[1].isNull())
        throw db::DbError(20001, QStringLiteral("ORA-20001: Empresa e tipo de nota são obrigatórios"));
    const Variant empresa = Variant(args[0].toInt());
    const Variant tipo = Variant(args[1].toString().trimmed().toUpper());
    scalar(handle,
           QStringLiteral("UPDATE KORDA_MAT.NUMERACAO_NFE SET ULTIMO_NUMERO = ULTIMO_NUMERO + 1 "
                          "WHERE CODIGO_EMPRESA = :1 AND TIPO_NOTA = :2"),
           {empresa, tipo});
    if (sqlite3_changes(handle) == 0) {
        const Variant maior =
            scalar(handle,
                   QStringLiteral("SELECT NVL(MAX(NOTA_ENTRADA), 0) + 1 FROM KORDA_MAT.NOTA_ENTRADA "
                                  "WHERE CODIGO_EMPRESA = :1"),
                   {empresa});
        scalar(
            handle,
            QStringLiteral("INSERT INTO KORDA_MAT.NUMERACAO_NFE (CODIGO_EMPRESA, TIPO_NOTA, ULTIMO_NUMERO) "
                           "VALUES (:1, :2, :3)"),
            {empresa, tipo, maior});
    }
    return Variant(scalar(handle,
                          QStringLiteral("SELECT ULTIMO_NUMERO FROM KORDA_MAT.NUMERACAO_NFE "
                                         "WHERE CODIGO_EMPRESA = :1 AND TIPO_NOTA = :2"),
                          {empresa, tipo})
                       .toInt());
}

} // namespace

void registerInvoiceRoutines()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA.PERMISSAO_EMPRESA"),
                     {Mode::In},
                     true,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         const Variant n =
                             scalar(handle,
                                    QStringLiteral("SELECT COUNT(*) FROM KORDA.EMPRESAS_PERMITIDAS "
                                                   "WHERE CODIGO_EMPRESA = :1"),
                                    {args[0]});
                         return Variant(n.toInt() > 0 ? 1 : 0);
                     }});
    registerRoutine({QStringLiteral("KORDA.SO_NUMERO"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         if (args[0].isNull())
                             return rtl::Null;
                         const QString digits = digitsOf(args[0].toString());
                         return digits.isEmpty() ? rtl::Null : Variant(digits);
                     }});
    registerRoutine({QStringLiteral("KORDA_NFE.DESCRICAO_SITUACAO_TELAS"),
                     {Mode::InOut, Mode::Out},
                     false,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         const QString letra = args[0].toString().trimmed().toUpper();
                         args[1] = Variant(QStringLiteral("clWindowText"));
                         for (const Tela& t : telas)
                             if (letra == QString(QChar(t.letra))) {
                                 args[0] = Variant(QString::fromUtf16(t.caption));
                                 args[1] = Variant(QString::fromUtf16(t.cor));
                             }
                         return rtl::Null;
                     }});
    registerRoutine({QStringLiteral("KORDA_NFE.DESCRICAO_SITUACAO"),
                     {Mode::In, Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         const QString tipo = args[1].toString().trimmed().toUpper();
                         const QString text = tipo == u"NF" ? situacaoNfe(args[0].toString())
                                                            : situacaoNotaEntrada(args[0].toString());
                         return text.isEmpty() ? rtl::Null : Variant(text);
                     }});
    registerRoutine({QStringLiteral("KORDA_NFE.DESCRICAO_FORMA_EMISSAO"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         const QString text = formaEmissao(args[0].isNull() ? 1 : args[0].toInt());
                         return text.isEmpty() ? rtl::Null : Variant(text);
                     }});
    registerRoutine(
        {QStringLiteral("KORDA_MAT.GERAR_NUMERO_NFE"), {Mode::In, Mode::In}, true, gerarNumeroNfe});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO"),
                     {Mode::In},
                     false,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         std::lock_guard lock(stateMutex());
                         states()[handle].notaSuprimento = int(args[0].toInt());
                         return rtl::Null;
                     }});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_OCORRENCIA"),
                     {Mode::In},
                     false,
                     [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
                         std::lock_guard lock(stateMutex());
                         states()[handle].desvinculadas.push_back(args[0].toInt());
                         return rtl::Null;
                     }});
}

int notaSuprimento(sqlite3* handle)
{
    std::lock_guard lock(stateMutex());
    const auto it = states().find(handle);
    return it == states().end() ? 0 : it->second.notaSuprimento;
}

std::vector<std::int64_t> desvinculadas(sqlite3* handle)
{
    std::lock_guard lock(stateMutex());
    const auto it = states().find(handle);
    return it == states().end() ? std::vector<std::int64_t>{} : it->second.desvinculadas;
}

} // namespace hostdb
