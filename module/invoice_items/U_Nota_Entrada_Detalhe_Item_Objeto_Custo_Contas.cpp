// The accounts a cost distribution row may take: the commitment statements
// of the three modes (direct application, unified chart, the user's cost
// objects), the reference rule of the invoice, the account's cost-object
// rule and the account checks before a row is stored.
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The value is set when the statement names the parameter; otherwise FindParam gives null and the
// call does nothing. This lets VinculaEmpenho serve statements with different parameter sets,
// since it can offer values that a given text does not use.
void define(db::Query& q, const QString& nome, const rtl::Variant& valor)
{
    if (db::Param* p = q.Params.FindParam(nome))
        p->SetValue(valor);
}

// By code the filter is an exact match, for checking a commitment already in the row; otherwise it
// matches the description for a lookup. UPPER is applied to the column alone, so the :WordSearch
// pattern must arrive in capitals to match letters. VinculaEmpenho does not bind that parameter.
QString filtroEmpenho(bool porCodigo)
{
    return porCodigo ? u"   AND E.CODIGO_EMPENHO = :EMPENHO\n"_s
                     : u"   AND UPPER(E.DESCRICAO) LIKE :WordSearch\n"_s;
}

} // namespace

// Without a cost editor the answer is 0, which CondicaoReferenciaItem reads as no reference rule.
int TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Referenciada() const
{
    TNota_Entrada_Custo* custo = m_item.Editor.Custo;
    return custo ? custo->Referenciada() : 0;
}

// One binder for the commitment and cost object statements built here, used by the lookups and by
// the checks. Values come from the invoice header, the item and the current distribution row at
// the moment of the call, so bind again after any of them changes. Names that the statement lacks
// are skipped by define.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::VinculaEmpenho(db::Query& q) const
{
    const db::Dataset& linha = m_item.Q_Objeto_Custo_Empenho;
    define(q, u"CODIGO_EMPRESA"_s, m_item.Cabecalho("CODIGO_EMPRESA").Value());
    define(q, u"SEQUENCIAL_NOTA_ENTRADA"_s, m_item.Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    define(q, u"MATERIAL"_s, m_item.MainTable->FieldByName(u"CODIGO_MATERIAL"_s).Value());
    define(q, u"REFERENCIADA"_s, rtl::Variant(double(Referenciada())));
    define(q, u"EMPENHO"_s, linha.FieldByName(u"CODIGO_EMPENHO"_s).Value());
    define(q, u"OBJETO"_s, linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Value());
    // The account comes from the last run of verifica_conta_contabil, not from the row. When that
    // query is closed or found nothing, null is bound, and an equality test on it matches no
    // account.
    define(q, u"CODIGO_CONTA_CONTABIL"_s,
           Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? Q_ContaContabil.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).Value()
               : rtl::Variant());
}

// The reference rule on an account column: 1, an account of a related
// invoice's distribution; 2, the stock-expense account of the item
// material's family and group (of the company or, for the lookups, of the
// company it is a branch of).
QString TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::CondicaoReferenciaItem(const QString& conta,
                                                                                       bool matriz) const
{
    // With matriz the accounts of a parent company count too: if company 2 is a branch of company
    // 1, the subquery gives 1 and both are accepted. Without it, company 2 must have the account
    // in its own group setup.
    const QString empresa =
        matriz ? u"(GC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR GC.CODIGO_EMPRESA IN (SELECT FM.CODIGO_EMPRESA\n"
                 u"   FROM KORDA_FIS.FILIAL FM WHERE FM.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"_s
               : u"GC.CODIGO_EMPRESA = :CODIGO_EMPRESA"_s;
    // The text starts with AND, so it must follow an existing WHERE condition. The conta argument
    // is pasted in as SQL and must be a column of the enclosing query. With REFERENCIADA at 0 the
    // first branch is true and nothing is restricted; at 1 or 2 it is false and the matching IN
    // list decides. NVL is needed because a null NOT IN (1, 2) would not be true and would reject
    // every account.
    return u"   AND (NVL(:REFERENCIADA, 0) NOT IN (1, 2)\n"
           u"     OR (:REFERENCIADA = 1 AND "_s +
           conta +
           u" IN (SELECT RC.CODIGO_CONTA_CONTABIL\n"
           u"          FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS RD\n"
           u"          JOIN KORDA_MAT.NOTA_ENTRADA_CUSTO RC ON RC.SEQUENCIAL_NOTA_ENTRADA = "
           u"RD.NOTA_ENTRADA_RELACIONADA\n"
           u"         WHERE RD.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA))\n"
           u"     OR (:REFERENCIADA = 2 AND "_s +
           conta +
           u" IN (SELECT GC.CONTA_DESPESA_ESTOQUE\n"
           u"          FROM KORDA_MAT.ITEM_ENTRADA IE\n"
           u"          JOIN KORDA_MAT.MATERIAL MA ON MA.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
           u"          JOIN KORDA_MAT.GRUPO_CONTA_CONTABIL GC\n"
           u"            ON GC.CODIGO_FAMILIA = MA.CODIGO_FAMILIA AND GC.CODIGO_GRUPO = MA.CODIGO_GRUPO\n"
           u"         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u"           AND IE.CODIGO_MATERIAL = :MATERIAL AND "_s +
           empresa + u")))\n"_s;
}

// An item applied at once takes the commitments its material's group
// allows: the group's own, else those listed for the group, or any when the
// group allows every consumption account.
QString
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::SQLEmpenhoAplicacaoDireta(bool porCodigo) const
{
    // The type filter narrows the lookup list; a check by code does not look at the type of the
    // commitment's group.
    const QString tipo = porCodigo ? QString() : u"   AND GE.TIPO IN ('D', 'I')\n"_s;
    const QString comum = u"   AND E.ATIVO = 1\n"_s + tipo + filtroEmpenho(porCodigo) +
                          CondicaoReferenciaItem(u"E.CODIGO_CONTA_CONTABIL"_s, !porCodigo);
    // The pieces are shared by the three arms of the UNION. The empenho piece ends with the WHERE
    // clause, so joins must be placed before it and further conditions, such as comum, after it.
    const QString grupo =
        u"  FROM KORDA_MAT.MATERIAL M\n"
        u"  JOIN KORDA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO "
        u"= M.CODIGO_GRUPO\n"_s;
    const QString empenho = u"  JOIN KORDA_GER.GRUPO_EMPENHO GE ON GE.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
                            u" WHERE M.CODIGO_MATERIAL = :MATERIAL\n"_s;
    // The order of the columns matters: the lookup returns its second column, which must stay the
    // commitment code.
    const QString colunas =
        u"SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\"\n"_s;
    // The arms exclude one another. A group with the flag at 0 and its own commitment 10 yields 10
    // from the first arm; the second is closed because G.CODIGO_EMPENHO is not null, the third
    // because the flag is not 1. With the flag at 1 the third arm alone answers, joining the
    // commitments without a key. The outer SELECT lets the ORDER BY sort the united result.
    return u"SELECT /*PRG# 5049*/ TMP.\"Descrição\", TMP.\"Conta Contábil\" FROM (\n"_s + colunas + grupo +
           u"  JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = G.CODIGO_EMPENHO\n"_s + empenho +
           u"   AND NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0\n"_s + comum + u"UNION\n"_s + colunas + grupo +
           u"  JOIN KORDA_MAT.GRUPO_OBJETO_EMPENHO GO\n"
           u"    ON GO.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND GO.CODIGO_GRUPO = G.CODIGO_GRUPO\n"
           u"  JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = GO.CODIGO_EMPENHO\n"_s +
           empenho + u"   AND G.CODIGO_EMPENHO IS NULL AND NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0\n"_s +
           comum + u"UNION\n"_s + colunas + grupo + u"  JOIN KORDA_GER.EMPENHO E ON 1 = 1\n"_s + empenho +
           u"   AND G.PERMITE_TODAS_CONTAS_CONSUMO = 1\n"_s + comum + u") TMP\n ORDER BY 1"_s;
}

// Direct application is tested first and so wins over the chart mode; after it, any nonzero
// plano_contas_unificado takes the unified chart. DBEdit2Exit picks its warning in the same order,
// so a change here must be made there too.
QString TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::SQLEmpenho(bool porCodigo) const
{
    if (m_item.cbTipoAplicacao->isChecked())
        return SQLEmpenhoAplicacaoDireta(porCodigo);
    // In the unified chart a commitment counts when an account has the same number and the same
    // commitment group. ValidaContaContabil makes the same match before the row is stored.
    if (plano_contas_unificado != 0)
        return u"SELECT /*PRG# 5049*/ DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta "
               u"Contábil\"\n"
               u"  FROM KORDA_GER.EMPENHO E\n"
               u"  JOIN KORDA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
               u"  JOIN KORDA_FIS.CONTA_CONTABIL C\n"
               u"    ON C.CONTA = E.CODIGO_EMPENHO AND C.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
               u" WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')\n"
               u"   AND "_s +
               CondicaoEmpresaConta(u"C"_s) + u"\n   AND "_s + CondicaoContaAnalitica(u"C"_s) + u"\n"_s +
               filtroEmpenho(porCodigo) + CondicaoReferenciaItem(u"C.CODIGO_CONTA_CONTABIL"_s, !porCodigo) +
               u" ORDER BY 1"_s;
    // Here the right comes from the user: the commitment must be tied, in this company, to a cost
    // object held by the employee whose USERNAME is the database user. DISTINCT is needed because
    // a commitment tied to three such objects would appear three times. The reference rule has no
    // part in this mode.
    return u"SELECT /*PRG# 5049*/ DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\"\n"
           u"  FROM KORDA_GER.EMPENHO E\n"
           u"  JOIN KORDA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
           u"  JOIN KORDA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO\n"
           u"  JOIN KORDA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = "
           u"EC.CODIGO_OBJETO_CUSTO\n"
           u"  JOIN KORDA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO\n"
           u" WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')\n"
           u"   AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND FU.USERNAME = USER\n"_s +
           filtroEmpenho(porCodigo) + u" ORDER BY 1"_s;
}

// The user's active cost objects; outside the unified chart those of the
// row's commitment, within it those of an account that lists several.
QString TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::SQLObjetoCusto(bool porCodigo) const
{
    // In the unified chart the text depends on what Q_ContaContabil holds, so
    // verifica_conta_contabil must have run for the row's present commitment before this is
    // called. The object code stays in the second column, the one the lookup returns.
    QString sql = u"SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
                  u"  FROM KORDA_GER.OBJETO_CUSTO O\n"
                  u"  JOIN KORDA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = "
                  u"O.CODIGO_OBJETO_CUSTO\n"
                  u"  JOIN KORDA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO\n"
                  u" WHERE O.ATIVO = 1 AND FU.USERNAME = USER\n"_s;
    // The account's own list narrows the choice when it has more than one object, say 3. With 0 or
    // 1, or with no account found, the user's active objects are left unrestricted here.
    if (plano_contas_unificado == 0)
        sql +=
            u"   AND EXISTS (SELECT 1 FROM KORDA_GER.EMPENHO_CONTA EC\n"
            u"                WHERE EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
            u"                  AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"_s;
    else if (plano_contas_unificado == 1 && Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty() &&
             Q_ContaContabil.FieldByName(u"POSSUI_OBJETO_CUSTO"_s).AsInteger() > 1)
        sql += u"   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO\n"
               u"          FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
               u"         WHERE X.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL)\n"_s;
    return sql + (porCodigo ? u"   AND O.CODIGO_OBJETO_CUSTO = :OBJETO"_s
                            : u"   AND UPPER(O.DESCRICAO) LIKE :WordSearch"_s);
}

// Reloads the account for a commitment and applies its cost object rule to the row: one object is
// filled in, no cost centre clears the field, and otherwise the user chooses. It changes the row
// and the controls as well as the query, so it is more than a check.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::verifica_conta_contabil(
    const rtl::Variant& CodigoEmpenho)
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    // Closing first makes Open run again with the new commitment instead of keeping the previous
    // account.
    Q_ContaContabil.Close();
    // The missing database marks the first call; the statement is set once and later calls change
    // just its parameters.
    if (!Q_ContaContabil.GetDatabase()) {
        Q_ContaContabil.SetDatabase(&DataModule_Library->Database1);
        Q_ContaContabil.SQL.SetText(SQLContaContabilCusto());
    }
    Q_ContaContabil.ParamByName(u"CODIGO_EMPENHO"_s).SetValue(CodigoEmpenho);
    Q_ContaContabil.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(m_item.Cabecalho("CODIGO_EMPRESA").Value());
    Q_ContaContabil.Open();
    // The row may still be in browse state, and the assignments below need it in edit or insert.
    if (!item_entrada::EmEdicao(linha))
        linha.Edit();
    // With no account found both counts are taken as 0, without reading fields of an empty result,
    // so the row ends up with no cost object.
    const int centro = Q_ContaContabil.IsEmpty()
                           ? 0
                           : int(Q_ContaContabil.FieldByName(u"POSSUI_CENTRO_CUSTO"_s).AsInteger());
    const int objetos = Q_ContaContabil.IsEmpty()
                            ? 0
                            : int(Q_ContaContabil.FieldByName(u"POSSUI_OBJETO_CUSTO"_s).AsInteger());
    // With centro 1 and objetos 3 the field is free; with 1 and 1 it is locked on the sole object;
    // with centro 0 it is locked empty. In the free case the object already in the row is left
    // alone.
    const bool livre = centro != 0 && !(centro == 1 && objetos == 1);
    if (centro == 1 && objetos == 1) {
        linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s)
            .SetValue(Q_ContaContabil.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Value());
        linha.FieldByName(u"DESCRICAO_OBJETO_CUSTO"_s)
            .SetValue(Q_ContaContabil.FieldByName(u"DESCRICAO"_s).Value());
    } else if (centro == 0) {
        linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Clear();
        linha.FieldByName(u"DESCRICAO_OBJETO_CUSTO"_s).Clear();
    }
    // The edit is made read-only, not disabled. DBEdit4Exit tests that read-only state to decide
    // whether the asset may set the cost object.
    b_objeto_custo->setEnabled(livre);
    ui::setReadOnly(DBEdit1, !livre);
}

// The last check of a row, which ends in a message and Abort when it fails and returns nothing
// when it passes. The account query is refreshed first, as both tests depend on it. An object
// filled in by that refresh goes to m_item.Q_Objeto_Custo_Empenho, so the tests on Linha see it
// when Linha is that same dataset.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::ValidaContaContabil(db::Dataset& Linha)
{
    const rtl::Variant empenho = Linha.FieldByName(u"CODIGO_EMPENHO"_s).Value();
    verifica_conta_contabil(empenho);
    const auto recusa = [](const QString& texto) {
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        rtl::Abort();
    };
    db::Database& banco = DataModule_Library->Database1;
    const bool conta = !Q_ContaContabil.IsEmpty();
    // When the account lists cost objects, the row's object must be among them and active. A null
    // object equals none of them, so a row without one is refused as well.
    if (conta && Q_ContaContabil.FieldByName(u"POSSUI_OBJETO_CUSTO"_s).AsInteger() >= 1 &&
        !ExisteSQL(
            banco,
            u"SELECT 1 FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
            u"  JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO\n"
            u" WHERE X.CODIGO_CONTA_CONTABIL = :CONTA AND X.CODIGO_OBJETO_CUSTO = :OBJETO AND O.ATIVO = 1"_s,
            {{u"CONTA"_s, Q_ContaContabil.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).Value()},
             {u"OBJETO"_s, Linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Value()}}))
        recusa(u"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "_s);
    if (!conta || Q_ContaContabil.FieldByName(u"POSSUI_CENTRO_CUSTO"_s).AsInteger() == 0)
        Linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Clear();
    // Without a commitment there is no account to match, and the row passes at this point.
    if (rtl::VarIsNull(empenho))
        return;
    db::Query valida(&banco);
    // The account of the commitment's number must be of the commitment's own group.
    valida.SQL.SetText(u"SELECT 1 FROM KORDA_GER.EMPENHO E\n"
                       u"  JOIN KORDA_FIS.CONTA_CONTABIL C\n"
                       u"    ON C.CONTA = E.CODIGO_EMPENHO AND C.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
                       u" WHERE E.CODIGO_EMPENHO = :EMPENHO AND "_s +
                       CondicaoEmpenhoPermitido(u"E"_s) + u"\n   AND "_s + CondicaoEmpresaConta(u"C"_s) +
                       u"\n   AND "_s + CondicaoContaAnalitica(u"C"_s) + u"\n"_s +
                       CondicaoReferenciaItem(u"C.CODIGO_CONTA_CONTABIL"_s, false));
    VinculaEmpenho(valida);
    // VinculaEmpenho has bound the commitment of the item's row; this replaces it with the one
    // read from Linha on entry, which is the one being judged.
    valida.ParamByName(u"EMPENHO"_s).SetValue(empenho);
    valida.Open();
    if (valida.IsEmpty())
        recusa(u"Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
               u"necessário configurá-la no cadastro de Plano de Contas! "_s);
}
