/*
 * Turns the workspace's search line into a bound SQL condition and runs the invoice list with it.
 * MontaCondicaoPesquisa checks the typed text, takes the column for the tab and field, and returns
 * SQL text with a value; AplicaCondicaoPesquisa puts that text in place of the marker and binds
 * the value. PesquisaNotasEntrada restores the original statement first, because a search uses up
 * the marker, and opens the query once the parameters are set. Refused input shows a message and
 * leaves through rtl::Abort, so the caller's next steps do not run.
 */
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"

#include "module/framework/U_PesquisaGlobal_Busca.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace {

const QString Marcador = QStringLiteral("/*FILTRO*/");
// One constant serves both the predicate and the binding, so the two names cannot drift apart.
const QString Parametro = QStringLiteral("WP_PESQUISA");

// Access keys and tax numbers also consist of digits but are compared as text, which keeps their
// leading zeros.
bool CampoNumerico(int Campo)
{
    return Campo == cpDocumento || Campo == cpCodigoEmitente;
}

} // namespace

// Supplies the field name for the invalid-number message. An index outside the enumeration, such
// as -1, gives an empty name.
QString NomeCampoPesquisa(int Campo)
{
    switch (Campo) {
    case cpDocumento:
        return QStringLiteral("Documento");
    case cpChaveAcesso:
        return QStringLiteral("Chave de Acesso");
    case cpCodigoEmitente:
        return QStringLiteral("Código Emitente");
    case cpCpfCnpjEmitente:
        return QStringLiteral("CPF/CNPJ Emitente");
    case cpNomeEmitente:
        return QStringLiteral("Nome Emitente");
    default:
        return {};
    }
}

// Compares with '0' to '9' instead of asking Unicode, so digits of other scripts are dropped too.
// "12.345/0001-90" becomes "12345000190".
QString SomenteDigitos(const QString& Texto)
{
    QString r;
    for (QChar c : Texto)
        if (c >= u'0' && c <= u'9')
            r.append(c);
    return r;
}

QString ColunaPesquisa(TAbaPesquisa Aba, int Campo)
{
    // DECODE treats two nulls as equal, so a row whose F.CGC is null takes the customer's code,
    // and a row with a supplier CGC takes the supplier's.
    const QString codigoEmitente =
        QStringLiteral("DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR)");
    const QString nomeEmitente = QStringLiteral("DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL)");
    switch (Aba) {
    case TAbaPesquisa::NotasEntrada:
        switch (Campo) {
        case cpDocumento:
            return QStringLiteral("N.NOTA_ENTRADA");
        case cpChaveAcesso:
            return QStringLiteral("N.CHAVE_ACESSO_NFE");
        case cpCodigoEmitente:
            return codigoEmitente;
        case cpCpfCnpjEmitente:
            return QStringLiteral("NVL(F.CGC, C.CGC)");
        case cpNomeEmitente:
            return nomeEmitente;
        }
        // A field with no case in the inner switch reaches the empty result at the end.
        break;
    case TAbaPesquisa::ImportacaoXML:
        switch (Campo) {
        case cpDocumento:
            return QStringLiteral("MDE.NNF");
        case cpChaveAcesso:
            return QStringLiteral("MDE.CHAVE");
        case cpCodigoEmitente:
            return QStringLiteral("NVL(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE)");
        case cpCpfCnpjEmitente:
            return QStringLiteral("MDE.CNPJ_EMITENTE");
        case cpNomeEmitente:
            return QStringLiteral("MDE.NOME_EMITENTE");
        }
        break;
    case TAbaPesquisa::MultiCTE:
        switch (Campo) {
        case cpDocumento:
            return QStringLiteral("N.NOTA_ENTRADA");
        case cpChaveAcesso:
            return QStringLiteral("I.CTE_CHAVE_ACESSO");
        case cpCodigoEmitente:
            return codigoEmitente;
        case cpCpfCnpjEmitente:
            return QStringLiteral("C.CGC");
        case cpNomeEmitente:
            return nomeEmitente;
        }
        break;
    }
    return {};
}

std::optional<TCondicaoPesquisa> MontaCondicaoPesquisa(TAbaPesquisa Aba, int Campo, const QString& Operador,
                                                       const QString& Conteudo)
{
    QString texto = Conteudo.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    double numero = 0;
    // The number check comes before the operator is looked at, so "12A" is refused for "Documento"
    // even with a text operator.
    if (CampoNumerico(Campo) && !rtl::TryStrToFloat(texto, numero)) {
        ui::MessageBox(u"Conteúdo digitado é inválido para pesquisar o campo \"" + NomeCampoPesquisa(Campo) +
                           u"\".",
                       QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    if (Campo == cpChaveAcesso || Campo == cpCpfCnpjEmitente)
        texto = SomenteDigitos(texto);
    TCondicaoPesquisa c;
    QString predicado;
    // With a pattern, the text itself is bound, even for numeric fields; the parsed number is used
    // only by the direct comparisons.
    if (const std::optional<QString> padrao = PadraoLike(Operador, texto)) {
        predicado = ComparacaoLike(Parametro);
        c.Valor = rtl::Variant(*padrao);
    } else {
        static const QStringList comparacoes = {QStringLiteral("="),  QStringLiteral("<"),
                                                QStringLiteral("<="), QStringLiteral(">"),
                                                QStringLiteral(">="), QStringLiteral("<>")};
        // Only the combo's own operators are written into the statement.
        const QString op = comparacoes.contains(Operador) ? Operador : QStringLiteral("=");
        predicado = op + u" :" + Parametro;
        c.Valor = CampoNumerico(Campo) ? rtl::Variant(numero) : rtl::Variant(texto);
    }
    // On the invoice tab, "Documento", "=" and 123 give " AND N.NOTA_ENTRADA = :WP_PESQUISA" with
    // the number 123 bound.
    c.Texto = u" AND " + ColunaPesquisa(Aba, Campo) + u" " + predicado;
    return c;
}

void AplicaCondicaoPesquisa(db::Query& Query, const std::optional<TCondicaoPesquisa>& Condicao)
{
    // The text must be replaced before binding, because the parameter exists only once the
    // condition is in the statement. Without a condition there is nothing to bind.
    SubstituiTextoSQL(Query, Marcador, Condicao ? Condicao->Texto : QString());
    if (Condicao)
        Query.ParamByName(Parametro).SetValue(Condicao->Valor);
}

void VerificaEmpresaSelecionada(double CodigoEmpresa)
{
    if (CodigoEmpresa != 0)
        return;
    ui::MessageBox(QStringLiteral("Empresa não foi selecionada."), QStringLiteral("Informação"),
                   ui::MB_ICONINFORMATION);
    rtl::Abort();
}

void PesquisaNotasEntrada(db::Query& Q, const QString& SQLOriginal, double CodigoEmpresa, int Campo,
                          const QString& Operador, const QString& Conteudo, const TSituacoesPesquisa& S,
                          double DataInicial, double DataFinal)
{
    Q.Close();
    Q.SQL.SetText(SQLOriginal);
    Q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(CodigoEmpresa);
    // Invalid text aborts here, after the query was closed, so the previous list is no longer
    // open.
    AplicaCondicaoPesquisa(Q, MontaCondicaoPesquisa(TAbaPesquisa::NotasEntrada, Campo, Operador, Conteudo));
    // Uses the same trimmed test as MontaCondicaoPesquisa, so choosing the key field without
    // typing a key leaves the situation and period filters in force.
    const bool porChave = Campo == cpChaveAcesso && !Conteudo.trimmed().isEmpty();
    // In a key search each situation is sent as "S", so a closed invoice is found even with its
    // box unticked.
    auto flag = [&Q, porChave](const char* nome, bool marcado) {
        Q.ParamByName(QString::fromUtf8(nome))
            .SetAsString(porChave || marcado ? QStringLiteral("S") : QStringLiteral("N"));
    };
    Q.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).SetAsInteger(porChave ? 1 : 0);
    flag("ABERTA", S.Abertas);
    flag("DIVERGENTE", S.Divergentes);
    flag("FECHADA", S.Fechadas);
    flag("ADVERTENCIA", S.Advertencia);
    flag("CANCELADA", S.Canceladas);
    flag("DENEGADA", S.Denegadas);
    flag("AG_ANALISE", S.AgAnalise);
    flag("ANALISADO", S.Analisado);
    Q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    // The XML import opens the list on the one invoice it saved; a search
    // lists by its own criteria again.
    if (db::Param* importada = Q.Params.FindParam(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))
        importada->Clear();
    // Drops the time of day: 45000.75 is sent as 45000.
    Q.ParamByName(QStringLiteral("DATA_INICIAL")).SetAsDateTime(std::floor(DataInicial));
    Q.ParamByName(QStringLiteral("DATA_FINAL")).SetAsDateTime(std::floor(DataFinal));
    Q.Open();
}
