// The lookups and exits of the cost row's destination and history: each
// lookup lists what its field may take, writes the choice and runs the
// field's exit; each exit checks a typed code with its lookup's condition.
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo_SQL.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/ui/DataEdit.h"

#include <QLabel>
#include <QToolButton>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

using Valores = std::vector<std::pair<QString, rtl::Variant>>;

// Binds the values the statement names; the user is always the session's.
void Liga(db::Query& q, const Valores& valores)
{
    const auto liga = [&q](const QString& nome, const rtl::Variant& valor) {
        if (db::Param* p = q.Params.FindParam(nome))
            p->SetValue(valor);
    };
    if (q.Params.FindParam(u"USUARIO"_s))
        liga(u"USUARIO"_s, rtl::Variant(UsuarioBanco()));
    for (const auto& [nome, valor] : valores)
        liga(nome, valor);
}

std::unique_ptr<db::Query> Abre(const QString& sql, const Valores& valores)
{
    auto q = std::make_unique<db::Query>(&DataModule_Library->Database1);
    q->SQL.SetText(sql);
    Liga(*q, valores);
    q->Open();
    return q;
}

// One classic lookup with its values bound; Null when cancelled.
rtl::Variant Escolhe(const QString& sql, int resultado, bool palavra, const Valores& valores)
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.Clear();
    p.Query.SQL.Add(sql);
    Liga(p.Query, valores);
    p.ResultField = resultado;
    p.WordSearch = palavra;
    return p.Open();
}

[[noreturn]] void RecusaCampo(const QString& texto, QWidget* foco)
{
    ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
    Foca(foco);
    rtl::Abort();
}

// The cost objects a row may take (alias O): the user's active ones; under
// the unified chart, when the account takes several, those of the account;
// otherwise those the company books with the commitment.
QString CondicaoObjeto(bool unificado, int objetosDaConta)
{
    QString c = u"O.ATIVO = 1 AND "_s + CondicaoObjetoUsuario(u"O.CODIGO_OBJETO_CUSTO"_s);
    if (unificado && objetosDaConta > 1)
        c += u"\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO\n"
             u"        FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
             u"       WHERE X.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL)"_s;
    else if (!unificado)
        c += u"\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM KORDA_GER.EMPENHO_CONTA "
             u"EC\n"
             u"       WHERE EC.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA)"_s;
    return c;
}

QString Descricao(const db::Field& codigo, const db::Field& descricao)
{
    return u"("_s + codigo.AsString().trimmed() + u") "_s + descricao.AsString().trimmed();
}

} // namespace

QString TF_Titulo_Pagar_Detalhe_Custo::CondicaoEmpenho(bool Unificado)
{
    if (Unificado)
        return CondicaoEmpenhoPermitido() +
               u"\n   AND EXISTS (SELECT 1 FROM KORDA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = "
               u"E.CODIGO_EMPENHO\n"
               u"                  AND "_s +
               CondicaoEmpresaConta() + u"\n                  AND "_s + CondicaoContaAnalitica() + u")"_s;
    return CondicaoEmpenhoPermitido() +
           u"\n   AND EXISTS (SELECT 1 FROM KORDA_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_EMPENHO = "
           u"E.CODIGO_EMPENHO\n"
           u"                  AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           u"                  AND "_s +
           CondicaoObjetoUsuario(u"EC.CODIGO_OBJETO_CUSTO"_s) + u")"_s;
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick(QObject*)
{
    DBEdit3->setFocus();
    const QString coluna = Unificado() ? u"Conta Contábil"_s : u"Código Empenho"_s;
    const rtl::Variant codigo = Escolhe(
        u"SELECT /*PRG #4046*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \""_s + coluna +
            u"\"\n  FROM KORDA_GER.EMPENHO E\n WHERE "_s + CondicaoEmpenho(Unificado()) +
            u"\n   AND UPPER(E.DESCRICAO) LIKE :WordSearch\n ORDER BY E.DESCRICAO"_s,
        2, true,
        {{u"CODIGO_EMPRESA"_s, m_editor.Lista().Q_TituloPagar.FieldByName(u"CODIGO_EMPRESA"_s).Value()}});
    if (codigo.isNull())
        return;
    EditaLinha();
    Campo("CODIGO_EMPENHO").SetValue(codigo);
    DBEdit3Exit(DBEdit3);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(QObject*)
{
    if (!DBEdit3->isEnabled() || EmBranco(Campo("CODIGO_EMPENHO")))
        return;
    const rtl::Variant empenho = Campo("CODIGO_EMPENHO").Value();
    if (Unificado())
        verifica_conta_contabil(empenho);
    const auto e = Abre(
        u"SELECT /*PRG #4046*/ E.CODIGO_EMPENHO, E.DESCRICAO FROM KORDA_GER.EMPENHO E\n"
        u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND "_s +
            CondicaoEmpenho(Unificado()),
        {{u"CODIGO_EMPENHO"_s, empenho},
         {u"CODIGO_EMPRESA"_s, m_editor.Lista().Q_TituloPagar.FieldByName(u"CODIGO_EMPRESA"_s).Value()}});
    if (e->IsEmpty())
        RecusaCampo(Unificado()
                        ? u"Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não "
                          u"estar marcada como visível para o módulo financeiro! Verifique o cadastro de "
                          u"Conta Contábil!"_s
                        : u"Este empenho pode não estar cadastrado ou então não permitido para o usuário, "
                          u"pode não estar ativo ou não ser um empenho financeiro! Verifique no cadastro "
                          u"de empenho!"_s,
                    DBEdit3);
    const QString texto = Descricao(e->Fields(0), e->Fields(1));
    if (Campo("DESCRICAO_EMPENHO").AsString() != texto) {
        EditaLinha();
        Campo("DESCRICAO_EMPENHO").SetAsString(texto);
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick(QObject*)
{
    DBEdit2->setFocus();
    if (Unificado())
        verifica_conta_contabil(Campo("CODIGO_EMPENHO").Value());
    const rtl::Variant codigo = Escolhe(
        u"SELECT /*PRG #4046*/ O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
        u"  FROM KORDA_GER.OBJETO_CUSTO O\n WHERE "_s +
            CondicaoObjeto(Unificado(), PossuiObjetoCusto()) +
            u"\n   AND UPPER(O.DESCRICAO) LIKE :WordSearch\n ORDER BY O.DESCRICAO"_s,
        2, true,
        {{u"CODIGO_EMPENHO"_s, Campo("CODIGO_EMPENHO").Value()},
         {u"CODIGO_EMPRESA"_s, m_editor.Lista().Q_TituloPagar.FieldByName(u"CODIGO_EMPRESA"_s).Value()},
         {u"CODIGO_CONTA_CONTABIL"_s, CodigoContaContabil()}});
    if (codigo.isNull())
        return;
    EditaLinha();
    Campo("CODIGO_OBJETO_CUSTO").SetValue(codigo);
    DBEdit2Exit(DBEdit2);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(QObject*)
{
    if (!DBEdit2->isEnabled()) {
        MostraContaContabil(true);
        return;
    }
    if (EmBranco(Campo("CODIGO_OBJETO_CUSTO")))
        return;
    // The account's cost objects as they are now, not as a former row left them.
    if (Unificado())
        AbreContaContabil(Campo("CODIGO_EMPENHO").Value());
    const auto o =
        Abre(u"SELECT /*PRG #4046*/ O.CODIGO_OBJETO_CUSTO, O.DESCRICAO FROM KORDA_GER.OBJETO_CUSTO O\n"
             u" WHERE O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND "_s +
                 CondicaoObjeto(Unificado(), PossuiObjetoCusto()),
             {{u"CODIGO_OBJETO_CUSTO"_s, Campo("CODIGO_OBJETO_CUSTO").Value()},
              {u"CODIGO_EMPENHO"_s, Campo("CODIGO_EMPENHO").Value()},
              {u"CODIGO_EMPRESA"_s, m_editor.Lista().Q_TituloPagar.FieldByName(u"CODIGO_EMPRESA"_s).Value()},
              {u"CODIGO_CONTA_CONTABIL"_s, CodigoContaContabil()}});
    if (o->IsEmpty())
        RecusaCampo(Unificado()
                        ? u"Este objeto de custo pode não estar cadastrado ou então não permitido para o "
                          u"usuário, pode não estar ativo ou não pertencer a esta conta contábil! Verifique "
                          u"no cadastro de Conta Contábil!"_s
                        : u"Este objeto de custo pode não estar cadastrado ou então não permitido para o "
                          u"usuário, pode não estar ativo ou não pertencer a este empenho! Verifique no "
                          u"cadastro de empenho!"_s,
                    DBEdit2);
    // Written as the row's query gives it, so that a row shown again is no
    // change of its own.
    const QString texto = Descricao(o->Fields(0), o->Fields(1));
    if (Campo("DESCRICAO_OBJETO_CUSTO").AsString() != texto) {
        EditaLinha();
        Campo("DESCRICAO_OBJETO_CUSTO").SetAsString(texto);
    }
    MostraContaContabil(false);
}

void TF_Titulo_Pagar_Detalhe_Custo::MostraContaContabil(bool Registrado)
{
    const QString registro =
        Registrado ? u"\n   AND EXISTS (SELECT 1 FROM KORDA_GER.EMPENHO_CONTA EC\n"
                     u"                WHERE EC.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = "
                     u":CODIGO_EMPRESA\n"
                     u"                  AND EC.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO)"_s
                   : QString();
    const auto c = Abre(
        u"SELECT /*PRG #4046*/ CC.CONTA, CC.DESCRICAO FROM KORDA_FIS.CONTA_CONTABIL CC\n"
        u" WHERE CC.CONTA = KORDA_FIN.PROCURA_CONTA_EMPENHO(:CODIGO_EMPENHO, :CODIGO_EMPRESA, :CODIGO_OBJETO_CUSTO)"_s +
            registro + u"\n ORDER BY CC.CODIGO_CONTA_CONTABIL"_s,
        {{u"CODIGO_EMPENHO"_s, Campo("CODIGO_EMPENHO").Value()},
         {u"CODIGO_EMPRESA"_s, m_editor.Lista().Q_TituloPagar.FieldByName(u"CODIGO_EMPRESA"_s).Value()},
         {u"CODIGO_OBJETO_CUSTO"_s, Campo("CODIGO_OBJETO_CUSTO").Value()}});
    L_Conta_Contabil->setText(c->IsEmpty() ? QString()
                                           : QString::number(qint64(c->Fields(0).AsFloat())) + u" - "_s +
                                                 c->Fields(1).AsString());
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick(QObject*)
{
    DBEdit4->setFocus();
    const rtl::Variant codigo =
        Escolhe(u"SELECT /*PRG #4046*/ H.codigo_historico \"Código\", H.descricao \"Descrição\"\n"
                u"  FROM KORDA_FIS.HISTORICO H\n ORDER BY H.descricao"_s,
                1, false, {});
    if (codigo.isNull())
        return;
    const auto h = Abre(u"SELECT ID_HISTORICO FROM KORDA_FIS.HISTORICO WHERE CODIGO_HISTORICO = :CODIGO"_s,
                        {{u"CODIGO"_s, codigo}});
    EditaLinha();
    Campo("CODIGO_HISTORICO").SetValue(codigo);
    Campo("ID_HISTORICO").SetValue(h->IsEmpty() ? rtl::Variant() : h->Fields(0).Value());
    DBEdit4Exit(DBEdit4);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit(QObject*)
{
    const db::Field& codigo = Campo("CODIGO_HISTORICO");
    rtl::Variant descricao;
    if (!EmBranco(codigo)) {
        const auto h = Abre(u"SELECT DESCRICAO FROM KORDA_FIS.HISTORICO WHERE CODIGO_HISTORICO = :CODIGO"_s,
                            {{u"CODIGO"_s, codigo.Value()}});
        if (!h->IsEmpty())
            descricao = h->Fields(0).Value();
    }
    db::Field& f = Campo("DESCRICAO_HISTORICO");
    if (f.Value().toString() == descricao.toString())
        return;
    EditaLinha();
    f.SetValue(descricao);
}
