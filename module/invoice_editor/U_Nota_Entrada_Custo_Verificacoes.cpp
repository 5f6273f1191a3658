// The checks of a distribution row before it is stored, in both chart modes.
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"

#include "module/invoice_editor/U_Nota_Entrada_Custo_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

// Ends the check by rtl::Abort() after the message, so code following a call runs only if its test
// passed. Focus moves only to a visible, enabled control, since the chart mode decides which ones
// the form shows.
[[noreturn]] void Recusa(const QString& texto, ui::MsgDlgType tipo, QWidget* foco = nullptr)
{
    ui::MessageDlg(texto, tipo, ui::mbOK);
    if (foco && foco->isVisible() && foco->isEnabled())
        foco->setFocus();
    rtl::Abort();
}

bool Preenchido(const db::Field& f)
{
    // Text made of spaces counts as empty, but a zero counts as filled.
    return !f.IsNull() && !f.AsString().trimmed().isEmpty();
}

} // namespace

void TNota_Entrada_Custo::Q_DistribuicaoCustoBeforePost(db::Dataset& D)
{
    // The first failed check stops the rest, so the user sees one message at a time. VerificaConta
    // also writes to the row, which is why it has to run before the post.
    VerificaObjetoCusto(D);
    VerificaGrupoEmpenho(D);
    VerificaConta(D);
    if (m_form->plano_contas_unificado == 1)
        VerificaPlanoUnificado(D);
}

void TNota_Entrada_Custo::VerificaObjetoCusto(db::Dataset& D)
{
    const db::Field& empenho = D.FieldByName(u"CODIGO_EMPENHO"_s);
    const db::Field& objeto = D.FieldByName(u"CODIGO_OBJETO_CUSTO"_s);
    // A row lacking either code has no pair to test here; VerificaPlanoUnificado still looks at
    // the object in unified mode.
    if (!Preenchido(empenho) || !Preenchido(objeto))
        return;
    db::Query q(Nota().GetDatabase());
    const bool unificado = Editor.plano_contas_unificado != 0;
    // With a unified chart the object must be active and the user's, and the code must also be a
    // leaf account that passes the company and reference rules. In commitment mode the pair itself
    // must be registered in EMPENHO_CONTA for the company, with an object of the user's.
    if (unificado)
        q.SQL.SetText(
            u"SELECT 1 FROM KORDA_GER.OBJETO_CUSTO O\n"
            u" WHERE O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND O.ATIVO = 1\n"
            u"   AND "_s +
            CondicaoObjetoUsuario(u"O.CODIGO_OBJETO_CUSTO"_s) +
            u"\n   AND EXISTS (SELECT 1 FROM KORDA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO)\n"
            u"   AND EXISTS (SELECT 1 FROM KORDA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = :CODIGO_EMPENHO\n"
            u"                  AND "_s +
            CondicaoEmpresaConta() + u"\n AND "_s + CondicaoContaAnalitica() + u"\n AND "_s +
            CondicaoReferencia() + u")"_s);
    else
        q.SQL.SetText(u"SELECT 1 FROM KORDA_GER.EMPENHO_CONTA EC\n"
                      u" WHERE EC.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                      u"   AND EC.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND "_s +
                      CondicaoObjetoUsuario(u"EC.CODIGO_OBJETO_CUSTO"_s));
    Vincula(q, {{u"CODIGO_EMPENHO"_s, empenho.Value()}, {u"CODIGO_OBJETO_CUSTO"_s, objeto.Value()}});
    q.Open();
    if (!q.IsEmpty())
        return;
    if (!unificado)
        Recusa(u"Objeto Custo e Empenho não cadastrados ou não permitido para o usuário!"_s, ui::mtWarning,
               m_form->DBEdit1);
    // In unified mode an empty result is not yet a refusal. The facts are reopened for this row's
    // code first, because ObjetosPermitidos() reads them; then only an account with several linked
    // objects is refused. A count of 3 stops here, while a count of 1 goes on to
    // VerificaPlanoUnificado, which tests the object against the account.
    m_form->AbreContaContabil(empenho.AsFloat());
    if (m_form->ObjetosPermitidos() > 1)
        Recusa(u"Objeto Custo e Conta Contábil não cadastrados ou não permitido para o usuário!"_s,
               ui::mtWarning, m_form->DBEdit1);
}

void TNota_Entrada_Custo::VerificaGrupoEmpenho(db::Dataset& D)
{
    const db::Field& empenho = D.FieldByName(u"CODIGO_EMPENHO"_s);
    if (!Preenchido(empenho))
        return;
    db::Query q(Nota().GetDatabase());
    // The inner join also refuses a commitment that has no group.
    q.SQL.SetText(u"SELECT 1 FROM KORDA_GER.EMPENHO E\n"
                  u"  JOIN KORDA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
                  u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND G.TIPO IN ('D', 'I')"_s);
    Vincula(q, {{u"CODIGO_EMPENHO"_s, empenho.Value()}});
    q.Open();
    if (q.IsEmpty())
        Recusa(u"O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"_s,
               ui::mtError);
}

void TNota_Entrada_Custo::VerificaConta(db::Dataset& D)
{
    const db::Field& conta = D.FieldByName(u"CONTA"_s);
    if (!Preenchido(conta))
        return;
    db::Query q(Nota().GetDatabase());
    // ANALITICA is a selected column rather than a condition, so that an unknown account and one
    // that still has children give different messages. If several accounts share the number, the
    // lowest code is used.
    q.SQL.SetText(u"SELECT CC.CODIGO_CONTA_CONTABIL,\n"
                  u"       CASE WHEN "_s +
                  CondicaoContaAnalitica() +
                  u" THEN 1 ELSE 0 END ANALITICA\n"
                  u"  FROM KORDA_FIS.CONTA_CONTABIL CC\n"
                  u" WHERE CC.CONTA = :CONTA AND "_s +
                  CondicaoEmpresaConta() + u"\n ORDER BY CC.CODIGO_CONTA_CONTABIL"_s);
    Vincula(q, {{u"CONTA"_s, conta.Value()}});
    q.Open();
    if (q.IsEmpty())
        Recusa(u"Conta Contábil inválida !"_s, ui::mtError, m_form->DBEdit3);
    if (q.FieldByName(u"ANALITICA"_s).AsInteger() != 1)
        Recusa(u"Conta Contábil não é do último nível !"_s, ui::mtError, m_form->DBEdit3);
    // The user works with the account number, but the insert and update store
    // CODIGO_CONTA_CONTABIL; this translation keeps the stored code in step with CONTA.
    D.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).SetValue(q.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).Value());
}

void TNota_Entrada_Custo::VerificaPlanoUnificado(db::Dataset& D)
{
    const db::Field& empenho = D.FieldByName(u"CODIGO_EMPENHO"_s);
    const db::Field& objeto = D.FieldByName(u"CODIGO_OBJETO_CUSTO"_s);
    // Must come first: ObjetosPermitidos(), ContaContabilFatos() and PossuiCentroCusto() below
    // answer from the facts loaded here and would otherwise describe a previously loaded code.
    m_form->verifica_conta_contabil(empenho.AsFloat());

    // Once an account has linked objects, the row must name one of them and it must be active. An
    // empty object matches nothing in the query and is refused too.
    if (m_form->ObjetosPermitidos() >= 1) {
        db::Query q(Nota().GetDatabase());
        q.SQL.SetText(u"SELECT 1 FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
                      u"  JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO\n"
                      u" WHERE X.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL\n"
                      u"   AND X.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND O.ATIVO = 1"_s);
        Vincula(q, {{u"CODIGO_CONTA_CONTABIL"_s, m_form->ContaContabilFatos()},
                    {u"CODIGO_OBJETO_CUSTO"_s, objeto.Value()}});
        q.Open();
        if (q.IsEmpty())
            Recusa(u"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "_s,
                   ui::mtError);
    }
    // PossuiCentroCusto() is also 0 when no account facts were found, so a filled object is
    // refused in that case as well. The cast to qint64 keeps the code readable in the message:
    // QString::number on a double would show 3110203 as 3.1102e+06.
    if (m_form->PossuiCentroCusto() == 0 && Preenchido(objeto))
        Recusa(u"Objeto de Custo não Permitido! A Conta Contábil "_s +
                   QString::number(qint64(empenho.AsFloat())) +
                   u" não requer Objeto de Custo! Verifique o Cadastro de Plano de Contas !"_s,
               ui::mtError);
    // Only the last query is skipped without a commitment; the object checks above have already
    // run.
    if (!Preenchido(empenho))
        return;
    // Tests the code in both roles at once: as an active financial commitment and as a leaf
    // account of the company that the reference rule allows. One message covers all these causes,
    // as the query doesn't tell which condition failed.
    db::Query q(Nota().GetDatabase());
    q.SQL.SetText(
        u"SELECT 1 FROM KORDA_GER.EMPENHO E\n"
        u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
        u"   AND EXISTS (SELECT 1 FROM KORDA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = E.CODIGO_EMPENHO\n"
        u"                  AND "_s +
        CondicaoEmpresaConta() + u"\n AND "_s + CondicaoContaAnalitica() + u"\n AND "_s +
        CondicaoReferencia() + u")"_s);
    Vincula(q, {{u"CODIGO_EMPENHO"_s, empenho.Value()}});
    q.Open();
    if (q.IsEmpty())
        Recusa(u"Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
               u"necessário configurá-la no cadastro de Plano de Contas! "_s,
               ui::mtError);
}
