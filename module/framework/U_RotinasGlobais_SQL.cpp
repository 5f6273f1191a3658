/*
 * Prepares and adjusts SQL for other units: it stores value lists under a key in
 * KORDA.CLAUSULA_IN, switches marked blocks of a statement on and off, and replaces text in
 * queries. It also writes the audit log. PreencheClausulaIn joins the delete and the inserts in
 * one work unit, and the block switching relies on SubstituiTexto scanning its input only once.
 * The audit log is gated by a flag shared by the whole process, which starts off and must be
 * switched on before a record is written.
 */
#include "module/framework/U_RotinasGlobais_SQL.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"

#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/JoinLines.h"

#include <memory>

namespace {

bool logAuditoria = false;

struct Marcadores {
    QString inicio;
    QString fim;
};

Marcadores ligados(const QString& k)
{
    return {QStringLiteral("/*") + k + QStringLiteral("(I)*/"),
            QStringLiteral("/*") + k + QStringLiteral("(F)*/")};
}

Marcadores desligados(const QString& k)
{
    return {QStringLiteral("/*") + k + QStringLiteral("(R)"), k + QStringLiteral("(R)*/")};
}

QString converteBlocos(QString texto, const Marcadores& busca, const Marcadores& troca, bool ativa)
{
    // Each pass converts one block and removes its searched markers, which brings the loop to an
    // end. With one marker of the pair missing, the text is returned as it stands.
    for (;;) {
        const qsizetype s = texto.indexOf(busca.inicio);
        const qsizetype e = texto.indexOf(busca.fim);
        if (s < 0 || e < 0)
            return texto;
        // An end marker before the start marker: the text between them is the block.
        const qsizetype de = std::min(s, e);
        const qsizetype ate = std::max(s + busca.inicio.size(), e + busca.fim.size());
        QString bloco = texto.mid(de, ate - de);
        bloco = SubstituiTexto(bloco, busca.inicio, troca.inicio);
        bloco = SubstituiTexto(bloco, busca.fim, troca.fim);
        // Switching off turns :ID into ::ID and switching on turns it back, so a round trip
        // restores the parameters. Every colon of the block is changed, also one inside a literal
        // such as 'HH24:MI'.
        bloco = ativa ? SubstituiTexto(bloco, QStringLiteral("::"), QStringLiteral(":"))
                      : SubstituiTexto(bloco, QStringLiteral(":"), QStringLiteral("::"));
        texto = texto.left(de) + bloco + texto.mid(ate);
    }
}

// One prepared insert per column of the key list, re-bound for each value.
class InsercaoClausulaIn {
public:
    explicit InsercaoClausulaIn(int chave)
        : m_chave(chave)
    {
    }

    void Insere(const rtl::Variant& valor)
    {
        // Points at the member that holds the query, so that one created below stays there for the
        // next value of the same kind.
        std::unique_ptr<db::Query>* alvo = nullptr;
        const char16_t* coluna = nullptr;
        switch (valor.type()) {
        case rtl::Variant::Type::Int:
        case rtl::Variant::Type::Float:
            alvo = &m_numero;
            coluna = u"NUMERO ) ";
            break;
        case rtl::Variant::Type::DateTime:
            alvo = &m_data;
            coluna = u"DATA )";
            break;
        case rtl::Variant::Type::String:
            alvo = &m_caracter;
            coluna = u"CARACTER ) ";
            break;
        default:
            // Null and the remaining types have no column and are refused before a query is
            // created.
            throw Excecao(QStringLiteral("Tipo de dado inválido!"));
        }
        if (!*alvo) {
            *alvo = std::make_unique<db::Query>(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
            db::Query& nova = **alvo;
            nova.SQL.Add(QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN ( CHAVE , "));
            nova.SQL.Add(QString::fromUtf16(coluna));
            nova.SQL.Add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
            // The key is the same for the object's whole life, so it is bound once; later values
            // only change DADOS.
            nova.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(m_chave);
            nova.Prepare();
        }
        db::Query& query = **alvo;
        // Bound with its own type: a number or date as text would depend on the
        // workstation's and the connection's formats agreeing.
        db::Param& dados = query.ParamByName(QStringLiteral("DADOS"));
        if (valor.type() == rtl::Variant::Type::DateTime)
            dados.SetAsDateTime(valor.dateTimeValue());
        else if (valor.type() == rtl::Variant::Type::String)
            dados.SetAsString(valor.stringValue());
        else
            dados.SetAsFloat(valor.toFloat());
        query.ExecSQL();
    }

private:
    int m_chave;
    std::unique_ptr<db::Query> m_numero;
    std::unique_ptr<db::Query> m_data;
    std::unique_ptr<db::Query> m_caracter;
};

} // namespace

void LimpaClausulaIn(int Chave)
{
    db::Query query(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    // With FROM: Oracle reads both forms, the embedded dialect only this one.
    query.SQL.Add(QStringLiteral("DELETE KORDA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.ParamByName(QStringLiteral("Chave")).SetAsInteger(Chave);
    query.ExecSQL();
}

void InsereClausulaIn(int Chave, const rtl::Variant& Valor)
{
    // Prepares a query for this single value and does not clear the key first. PreencheClausulaIn
    // suits a list better, as it reuses the prepared inserts.
    InsercaoClausulaIn(Chave).Insere(Valor);
}

void PreencheClausulaIn(int Chave, const QList<rtl::Variant>& Valores)
{
    // The commit is reached only when the delete and all the inserts succeeded; a value of a
    // refused type throws before it. An empty list just leaves the key without rows.
    db::WorkUnit unidade(BancoPorAlias(QString::fromUtf16(AliasBancoDados)), QStringLiteral("clausula_in"));
    LimpaClausulaIn(Chave);
    InsercaoClausulaIn insercao(Chave);
    for (const rtl::Variant& valor : Valores)
        insercao.Insere(valor);
    unidade.commit();
}

void AtivaBlocosSQL(db::Query& Query, const QStringList& Chaves, bool Ativa)
{
    QString texto = Query.SQL.Text();
    for (const QString& k : Chaves) {
        // The search is for the opposite state, so a block already in the wanted state is not
        // found and repeating the call changes nothing.
        const Marcadores busca = Ativa ? desligados(k) : ligados(k);
        const Marcadores troca = Ativa ? ligados(k) : desligados(k);
        texto = converteBlocos(texto, busca, troca, Ativa);
    }
    if (texto != Query.SQL.Text())
        Query.SQL.SetText(texto);
}

QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo)
{
    // An empty search text would match at the same position forever.
    if (Antigo.isEmpty())
        return Texto;
    QString resultado;
    qsizetype inicio = 0;
    // The search goes on in the original text, after the match, so the inserted text is not
    // searched again: replacing ":" with "::" in "a:b" gives "a::b" and stops.
    for (qsizetype p = Texto.indexOf(Antigo); p >= 0; p = Texto.indexOf(Antigo, inicio)) {
        resultado += QStringView(Texto).mid(inicio, p - inicio);
        resultado += Novo;
        inicio = p + Antigo.size();
    }
    resultado += QStringView(Texto).mid(inicio);
    return resultado;
}

void SubstituiTextoSQL(db::Query& Query, const QString& Antigo, const QString& Novo)
{
    // Works line by line, so an Antigo that spans a line break is not found.
    for (int i = 0; i < Query.SQL.Count(); ++i) {
        const QString linha = SubstituiTexto(Query.SQL[i], Antigo, Novo);
        if (linha != Query.SQL[i])
            Query.SQL.SetString(i, linha);
    }
}

QString JuntaLinhas(const QString& Texto)
{
    return rtl::joinLines(Texto);
}

void HabilitaLogAuditoria()
{
    logAuditoria = true;
}

bool LogAuditoriaHabilitado()
{
    return logAuditoria;
}

void RegistraLogAuditoria(const QString& Log, const QString& Acao, const QString& Form)
{
    const rtl::Variant ativa = BuscaConfiguracao(QStringLiteral("ativa_log_auditoria"));
    // Only a setting that reads as 0 goes on to the insert. Null, another number, or text that is
    // not a number returns without writing.
    double valor = 1;
    if (ativa.isNumeric())
        valor = ativa.toFloat();
    else if (ativa.type() == rtl::Variant::Type::String &&
             !rtl::TryStrToFloat(ativa.stringValue().trimmed(), valor))
        valor = 1;
    if (ativa.isNull() || valor != 0)
        return;
    if (UsuarioBanco() == u"KORDA" || !logAuditoria)
        return;
    // Written as an autonomous write: it commits by itself once the shared
    // connection's transaction (if any) has ended, so it never commits or
    // rolls back the caller's pending work; its failure is only logged.
    db::Params valores;
    valores.CreateParam(QStringLiteral("form")).SetAsString(Form);
    valores.CreateParam(QStringLiteral("action")).SetAsString(Acao);
    valores.CreateParam(QStringLiteral("log")).SetAsString(Log);
    BancoPorAlias(QString::fromUtf16(AliasBancoDados))
        .ExecAutonomous(
            QStringLiteral("insert into KORDA.LOG_KORDA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
                           "values (USER, sysdate, :form, :action, :log)"),
            valores);
}
