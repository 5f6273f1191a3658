// The item's social-security retention (tab "Previdência").
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Previdencia.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace item_entrada;

namespace {

// Light yellow: a retention the user types instead of the computed one.
constexpr ui::TColor kAmareloClaro = 0xAEFFFF;

rtl::Variant pesquisa(const QString& sql)
{
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* p = F_PesquisaGlobal2;
    if (!p) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        p = proprio.get();
    }
    return p->Open(sql, 1, 2, 1, pgWordSearch);
}

void marcaGrupo(QWidget* w)
{
    w->setProperty("tag", 1);
}

double nulo0(const db::Field& f)
{
    return f.IsNull() ? 0 : f.AsFloat();
}

} // namespace

TItem_Previdencia::TItem_Previdencia(TF_Nota_Entrada_Detalhe_Item_Novo& form)
    : QObject(&form)
    , Form(form)
{
    setObjectName(u"Previdencia"_s);
    CriaControles();
    LigaEventos();
}

void TItem_Previdencia::CriaControles()
{
    tbPrevidencia = Pagina(Form.PageControl1, "tbPrevidencia", "Previdência");
    pnlPrevClient = Grupo(tbPrevidencia, "pnlPrevClient", QString());
    edtTipoImposto = Campo(Form, pnlPrevClient, "edtTipoImposto", "CODIGO_TIPO_IMPOSTO", "Tipo Imposto");
    btnTipoImposto = BotaoPesquisa(pnlPrevClient, edtTipoImposto, "btnTipoImposto");
    edtDescricaoTipoImposto =
        Campo(Form, pnlPrevClient, "edtDescricaoTipoImposto", "DESCRICAO_TIPO_IMPOSTO", "");
    edtTipoServico = Campo(Form, pnlPrevClient, "edtTipoServico", "CODIGO_TIPO_SERVICO", "Tipo Serviço");
    btnTipoServico = BotaoPesquisa(pnlPrevClient, edtTipoServico, "btnTipoServico");
    edtDescricaoTipoServico =
        Campo(Form, pnlPrevClient, "edtDescricaoTipoServico", "DESCRICAO_TIPO_SERVICO", "");
    edtPrevBaseCalculo =
        Campo(Form, pnlPrevClient, "edtPrevBaseCalculo", "PREV_BASE_CALCULO", "Base Retenção");

    tbPrincipal = Grupo(tbPrevidencia, "tbPrincipal", u"Principal"_s);
    edtPrincipalAliq = Campo(Form, tbPrincipal, "edtPrincipalAliq", "PREV_ALIQUOTA", "Alíquota");
    edtPrincipalRetApurada =
        Campo(Form, tbPrincipal, "edtPrincipalRetApurada", "PREV_RETENCAO_PRINCIPAL", "Retenção Apurada (+)");
    chkLiberaRetencaoPrincipal =
        Caixa(Form, tbPrincipal, "chkLiberaRetencaoPrincipal", "LIBERA_RETENCAO_PRINCIPAL", "Liberar");
    edtPrincipalSub =
        Campo(Form, tbPrincipal, "edtPrincipalSub", "PREV_RETENCAO_SUBCONTRATADO", "Ret. Subcontratados (-)");
    edtPrincipalRetido = Campo(Form, tbPrincipal, "edtPrincipalRetido", "PREV_VALOR_PROCESSO_PRINCIPAL",
                               "Não Retidos por Processos (-)");
    // The processes' buttons of the form are this tab's "Detalhes".
    lblPrevProcessoPrincipal = Form.btnProcessoPrincipal;
    lblPrevProcessoAdicional = Form.btnProcessoAdicional;
    QWidget* barra = lblPrevProcessoPrincipal->parentWidget();
    lblPrevProcessoPrincipal->setParent(tbPrincipal);
    lblPrevProcessoPrincipal->setText(u"Detalhes"_s);
    lblPrevProcessoPrincipal->show();
    static_cast<QGridLayout*>(tbPrincipal->layout())->addWidget(lblPrevProcessoPrincipal, 4, 2);
    edtPrincipalTotal = Campo(Form, tbPrincipal, "edtPrincipalTotal", "PREV_TOTAL_PRINCIPAL", "TOTAL   = ");

    tbAdicional = Grupo(tbPrevidencia, "tbAdicional", u"Adicional"_s);
    edt15Anos = Campo(Form, tbAdicional, "edt15Anos", "PREV_BASE_15_ANOS", "Base 15 Anos");
    edtAliq15Anos = Campo(Form, tbAdicional, "edtAliq15Anos", "PREV_ALIQUOTA_15_ANOS", "Alíquota 15 Anos");
    edt20anos = Campo(Form, tbAdicional, "edt20anos", "PREV_BASE_20_ANOS", "Base 20 Anos");
    edtAliq20Anos = Campo(Form, tbAdicional, "edtAliq20Anos", "PREV_ALIQUOTA_20_ANOS", "Alíquota 20 Anos");
    edt25Anos = Campo(Form, tbAdicional, "edt25Anos", "PREV_BASE_25_ANOS", "Base 25 Anos");
    edtAliq25Anos = Campo(Form, tbAdicional, "edtAliq25Anos", "PREV_ALIQUOTA_25_ANOS", "Alíquota 25 Anos");
    edtAdicionalApurada =
        Campo(Form, tbAdicional, "edtAdicionalApurada", "PREV_RETENCAO_ADICIONAL", "Retenção Apurada (+)");
    chkLiberaRetencaoAdicional =
        Caixa(Form, tbAdicional, "chkLiberaRetencaoAdicional", "LIBERA_RETENCAO_ADICIONAL", "Liberar");
    edtValorProcessoAdicional = Campo(Form, tbAdicional, "edtValorProcessoAdicional",
                                      "PREV_VALOR_PROCESSO_ADICIONAL", "Não Retido por Processo (-)");
    lblPrevProcessoAdicional->setParent(tbAdicional);
    lblPrevProcessoAdicional->setText(u"Detalhes"_s);
    lblPrevProcessoAdicional->show();
    static_cast<QGridLayout*>(tbAdicional->layout())->addWidget(lblPrevProcessoAdicional, 8, 2);
    edtAdicionalTotal = Campo(Form, tbAdicional, "edtAdicionalTotal", "PREV_TOTAL_ADICIONAL", "TOTAL    =");
    ui::setShown(barra, false);

    pnlTotalPrev = Grupo(tbPrevidencia, "pnlTotalPrev", QString());
    edtTotalGeralPrevidencia =
        Campo(Form, pnlTotalPrev, "edtTotalGeralPrevidencia", "PREV_TOTAL_GERAL", "Total Retenção");

    for (QWidget* w : std::initializer_list<QWidget*>{
             edtTipoImposto, edtTipoServico, edtPrevBaseCalculo, edtPrincipalSub, edt15Anos, edt20anos,
             edt25Anos, btnTipoImposto, btnTipoServico, lblPrevProcessoPrincipal, lblPrevProcessoAdicional})
        marcaGrupo(w);
    for (ui::DataEdit* e :
         {edtDescricaoTipoImposto, edtDescricaoTipoServico, edtPrincipalRetido, edtPrincipalTotal,
          edtValorProcessoAdicional, edtAdicionalTotal, edtTotalGeralPrevidencia})
        ui::setReadOnly(e, true);
    for (ui::DataEdit* e : {edtPrincipalRetApurada, edtAdicionalApurada})
        ui::setReadOnly(e, true);
}

void TItem_Previdencia::LigaEventos()
{
    const auto clique = [this](QAbstractButton* b, void (TItem_Previdencia::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { ui::guard([this, h] { (this->*h)(); }); });
    };
    clique(Form.chkPossuiContribuicao, &TItem_Previdencia::chkPossuiContribuicaoClick);
    clique(chkLiberaRetencaoPrincipal, &TItem_Previdencia::chkLiberaRetencaoPrincipalClick);
    clique(chkLiberaRetencaoAdicional, &TItem_Previdencia::chkLiberaRetencaoAdicionalClick);
    ui::events(edtTipoImposto).OnExit = [this](QObject*) { edtTipoImpostoExit(); };
    ui::events(edtTipoServico).OnExit = [this](QObject*) { edtTipoServicoExit(); };
    for (ui::DataEdit* e : {edtPrevBaseCalculo, edtPrincipalSub, edt15Anos, edt20anos, edt25Anos,
                            edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos})
        ui::events(e).OnExit = [this](QObject*) { CalculaPrevidencia(); };
    for (ui::DataEdit* e : {edtPrincipalRetApurada, edtAdicionalApurada})
        ui::events(e).OnExit = [this](QObject*) { TotalizaPrevidencia(); };
    // The processes' buttons are attached while the contribution is on.
    lblPrevProcessoPrincipal->disconnect(&Form);
    lblPrevProcessoAdicional->disconnect(&Form);
    connect(Form.PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (Form.PageControl1->currentWidget() == tbPrevidencia)
            ui::guard([this] { tbPrevidenciaShow(); });
    });
    HabilitaPrevidencia(false);
}

void TItem_Previdencia::Mostra()
{
    const bool possui = Form.chkPossuiContribuicao->isChecked();
    HabilitaPrevidencia(possui);
    chkLiberaRetencaoPrincipal->setEnabled(possui);
    chkLiberaRetencaoAdicional->setEnabled(possui);
    Liberacao(chkLiberaRetencaoPrincipal, edtPrincipalRetApurada);
    Liberacao(chkLiberaRetencaoAdicional, edtAdicionalApurada);
    TotalizaPrevidencia();
}

void TItem_Previdencia::HabilitaPrevidencia(bool on)
{
    const auto liga = [on](QToolButton* b, std::function<void()> acao) {
        if (on)
            ui::events(b).OnClick = [acao](QObject*) { acao(); };
        else
            ui::events(b).OnClick = nullptr;
    };
    liga(btnTipoImposto, [this] { btnTipoImpostoClick(); });
    liga(btnTipoServico, [this] { btnTipoServicoClick(); });
    liga(lblPrevProcessoPrincipal, [this] { lblPrevProcessoPrincipalClick(); });
    liga(lblPrevProcessoAdicional, [this] { lblPrevProcessoAdicionalClick(); });
    for (QWidget* container : {pnlPrevClient, static_cast<QWidget*>(tbPrincipal),
                               static_cast<QWidget*>(tbAdicional), pnlTotalPrev}) {
        for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel*>(w) || qobject_cast<QToolButton*>(w)) {
                w->setEnabled(on);
            } else if (qobject_cast<ui::DataEdit*>(w)) {
                w->setEnabled(on);
                if (w->property("tag").toInt() == 1) {
                    ui::setControlColor(w, on ? ui::clWindow : ui::clBtnFace);
                    ui::setReadOnly(w, !on);
                }
            }
        }
    }
}

void TItem_Previdencia::chkPossuiContribuicaoClick()
{
    if (!Editando(Form))
        return;
    if (Form.Situacao() == u"F")
        return;
    const bool marcado = Form.chkPossuiContribuicao->isChecked();
    HabilitaPrevidencia(marcado);
    if (marcado && Valor(Form, "PREV_BASE_CALCULO") == 0) {
        double base = Valor(Form, "VALOR_MERCADORIA") + Valor(Form, "DESPESAS_ACESSORIAS");
        if (!Form.cbNaoConsideraDesconto->isChecked())
            base -= Valor(Form, "DESCONTO_NOTA");
        Item(Form, "PREV_BASE_CALCULO").SetAsFloat(base);
    }
    chkLiberaRetencaoPrincipal->setEnabled(marcado);
    chkLiberaRetencaoAdicional->setEnabled(marcado);
}

QString TItem_Previdencia::SQLTipoImposto() const
{
    // The category is the header's own key, a number: written as such.
    const QString categoria =
        QString::number(Form.Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(), 'f', 0);
    return u"SELECT T.CODIGO_TIPO_IMPOSTO \"Código\", T.DESCRICAO \"Nome\"\n"
           u"  FROM KORDA_FIS.TIPO_IMPOSTO T\n"
           u" WHERE T.ENTRADA = 1\n"
           u"   AND T.REINF_RETENCAO_PREVIDENCIARIA = 1\n"
           u"   AND (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1\n"
           u"        OR EXISTS (SELECT 1 FROM KORDA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C\n"
           u"                    WHERE C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
           u"                      AND C.SEQUENCIAL_CATEGORIA_ENTRADA = "_s +
           categoria + u"))"_s;
}

void TItem_Previdencia::btnTipoImpostoClick()
{
    const rtl::Variant codigo = pesquisa(SQLTipoImposto());
    if (rtl::VarIsNull(codigo) || !Editando(Form))
        return;
    Item(Form, "CODIGO_TIPO_IMPOSTO").SetValue(codigo);
    edtTipoImpostoExit();
}

void TItem_Previdencia::edtTipoImpostoExit()
{
    if (!Editando(Form))
        return;
    db::Field& descricao = Item(Form, "DESCRICAO_TIPO_IMPOSTO");
    if (Item(Form, "CODIGO_TIPO_IMPOSTO").AsString().trimmed().isEmpty()) {
        descricao.Clear();
        return;
    }
    db::Query tipo(&DataModule_Library->Database1);
    tipo.SQL.SetText(
        u"SELECT T.DESCRICAO, T.REINF_ALIQUOTA_PRINCIPAL, T.REINF_ALIQUOTA_CPRB, T.REINF_ALIQUOTA_15_ANOS,\n"
        u"       T.REINF_ALIQUOTA_20_ANOS, T.REINF_ALIQUOTA_25_ANOS, T.PERMITIR_ALIQUOTAS_DIVERSAS\n"
        u"  FROM KORDA_FIS.TIPO_IMPOSTO T\n"
        u" WHERE T.ENTRADA = 1\n"
        u"   AND T.REINF_RETENCAO_PREVIDENCIARIA = 1\n"
        u"   AND (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1\n"
        u"        OR EXISTS (SELECT 1 FROM KORDA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C\n"
        u"                    WHERE C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
        u"                      AND C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA))\n"
        u"   AND T.CODIGO_TIPO_IMPOSTO = :CODIGO"_s);
    tipo.ParamByName(u"CATEGORIA"_s).SetValue(Form.Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    tipo.ParamByName(u"CODIGO"_s).SetValue(Item(Form, "CODIGO_TIPO_IMPOSTO").Value());
    tipo.Open();
    if (tipo.IsEmpty()) {
        descricao.Clear();
        ui::MessageDlg(
            u"Código tipo imposto informado não foi encontrado.\r Verifique o cadastro de Tipo Imposto!"_s,
            ui::mtWarning, ui::mbOK);
        rtl::Abort(); // the focus stays on the edit
    }
    descricao.SetValue(tipo.FieldByName(u"DESCRICAO"_s).Value());
    const bool cprb =
        BuscaValorCampo(u"KORDA_MAT.FORNECEDOR"_s, u"PREVIDENCIA_SOBRE_RECEITA_BRU"_s, u"CODIGO_FORNECEDOR"_s,
                        QString(), Form.Cabecalho("CODIGO_FORNECEDOR").Value())
            .toFloat() == 1;
    Item(Form, "PREV_ALIQUOTA")
        .SetValue(tipo.FieldByName(cprb ? u"REINF_ALIQUOTA_CPRB"_s : u"REINF_ALIQUOTA_PRINCIPAL"_s).Value());
    Item(Form, "PREV_ALIQUOTA_15_ANOS").SetValue(tipo.FieldByName(u"REINF_ALIQUOTA_15_ANOS"_s).Value());
    Item(Form, "PREV_ALIQUOTA_20_ANOS").SetValue(tipo.FieldByName(u"REINF_ALIQUOTA_20_ANOS"_s).Value());
    Item(Form, "PREV_ALIQUOTA_25_ANOS").SetValue(tipo.FieldByName(u"REINF_ALIQUOTA_25_ANOS"_s).Value());
    for (const char* nome : {"PREV_BASE_CALCULO", "PREV_RETENCAO_SUBCONTRATADO", "PREV_BASE_15_ANOS",
                             "PREV_BASE_20_ANOS", "PREV_BASE_25_ANOS", "PREV_RETENCAO_ADICIONAL"})
        if (Item(Form, nome).IsNull())
            Item(Form, nome).SetAsFloat(0);
    CalculaPrevidencia();
    if (db::Field* permite = Form.MainTable->FindField(u"PERMITIR_ALIQUOTAS_DIVERSAS"_s))
        permite->SetValue(tipo.FieldByName(u"PERMITIR_ALIQUOTAS_DIVERSAS"_s).Value());
    AliquotasEditaveis(tipo.FieldByName(u"PERMITIR_ALIQUOTAS_DIVERSAS"_s).AsFloat() != 0);
}

void TItem_Previdencia::btnTipoServicoClick()
{
    const rtl::Variant codigo = pesquisa(u"SELECT CODIGO \"Código\", DESCRICAO \"Descrição\"\n"
                                         u"  FROM KORDA_FIS.V_REINF_CLASSIFICACAO_SERVICOS"_s);
    if (rtl::VarIsNull(codigo) || !Editando(Form))
        return;
    Item(Form, "CODIGO_TIPO_SERVICO").SetValue(codigo);
    edtTipoServicoExit();
}

void TItem_Previdencia::edtTipoServicoExit()
{
    if (!Editando(Form))
        return;
    db::Field& descricao = Item(Form, "DESCRICAO_TIPO_SERVICO");
    if (Item(Form, "CODIGO_TIPO_SERVICO").AsString().trimmed().isEmpty()) {
        descricao.Clear();
        return;
    }
    const rtl::Variant nome =
        BuscaValorCampo(u"KORDA_FIS.V_REINF_CLASSIFICACAO_SERVICOS"_s, u"descricao"_s, u"codigo"_s, QString(),
                        Item(Form, "CODIGO_TIPO_SERVICO").Value());
    if (rtl::VarIsNull(nome) || nome.toString().isEmpty()) {
        descricao.Clear();
        ui::MessageDlg(u"Código tipo serviço informado não foi encontrado."_s, ui::mtWarning, ui::mbOK);
        rtl::Abort(); // the focus stays on the edit
    }
    descricao.SetValue(nome);
}

void TItem_Previdencia::CalculaPrevidencia()
{
    if (!Form.MainTable || !Form.MainTable->Active())
        return;
    db::StoredProc sp(&DataModule_Library->Database1);
    sp.StoredProcName = u"KORDA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA"_s;
    const auto entrada = [&](const QString& nome, double v) {
        sp.Params.CreateParam(nome, db::ParamType::Input, db::FieldType::Float).SetAsFloat(v);
    };
    const auto saida = [&](const QString& nome) {
        sp.Params.CreateParam(nome, db::ParamType::InputOutput, db::FieldType::Float).SetAsFloat(0);
    };
    const auto campo = [this](const char* nome) { return nulo0(Item(Form, nome)); };
    entrada(u"p_prev_base_calculo"_s, campo("PREV_BASE_CALCULO"));
    entrada(u"p_prev_aliquota"_s, campo("PREV_ALIQUOTA"));
    saida(u"p_valor_principal"_s);
    entrada(u"p_prev_base_15_anos"_s, campo("PREV_BASE_15_ANOS"));
    entrada(u"p_prev_aliquota_15_anos"_s, campo("PREV_ALIQUOTA_15_ANOS"));
    entrada(u"p_prev_base_20_anos"_s, campo("PREV_BASE_20_ANOS"));
    entrada(u"p_prev_aliquota_20_anos"_s, campo("PREV_ALIQUOTA_20_ANOS"));
    entrada(u"p_prev_base_25_anos"_s, campo("PREV_BASE_25_ANOS"));
    entrada(u"p_prev_aliquota_25_anos"_s, campo("PREV_ALIQUOTA_25_ANOS"));
    saida(u"p_valor_adicional"_s);
    sp.ExecProc();
    if (!Editando(Form))
        return;
    if (!chkLiberaRetencaoPrincipal->isChecked())
        Item(Form, "PREV_RETENCAO_PRINCIPAL").SetAsFloat(sp.ParamByName(u"p_valor_principal"_s).AsFloat());
    if (!chkLiberaRetencaoAdicional->isChecked())
        Item(Form, "PREV_RETENCAO_ADICIONAL").SetAsFloat(sp.ParamByName(u"p_valor_adicional"_s).AsFloat());
    TotalizaPrevidencia();
}

void TItem_Previdencia::TotalizaPrevidencia()
{
    Form.TotalizaRetencoesPrevidencia();
}

void TItem_Previdencia::Liberacao(ui::DataCheckBox* box, ui::DataEdit* edit)
{
    const bool marcado = box->isChecked();
    edit->setEnabled(marcado);
    ui::setReadOnly(edit, !marcado);
    ui::setControlColor(edit, marcado ? kAmareloClaro : ui::clBtnFace);
    ui::setFontColor(edit, marcado ? ui::clBlack : ui::clGrayText);
}

void TItem_Previdencia::chkLiberaRetencaoPrincipalClick()
{
    Liberacao(chkLiberaRetencaoPrincipal, edtPrincipalRetApurada);
    if (!chkLiberaRetencaoPrincipal->isChecked() && Form.MainTable)
        CalculaPrevidencia();
}

void TItem_Previdencia::chkLiberaRetencaoAdicionalClick()
{
    Liberacao(chkLiberaRetencaoAdicional, edtAdicionalApurada);
    if (!chkLiberaRetencaoAdicional->isChecked() && Form.MainTable)
        CalculaPrevidencia();
}

void TItem_Previdencia::AliquotasEditaveis(bool editaveis)
{
    for (ui::DataEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos}) {
        ui::setReadOnly(e, !editaveis);
        ui::setControlColor(e, editaveis ? ui::clWindow : ui::clBtnFace);
    }
}

void TItem_Previdencia::tbPrevidenciaShow()
{
    const db::Field* permite = Form.MainTable->FindField(u"PERMITIR_ALIQUOTAS_DIVERSAS"_s);
    AliquotasEditaveis(permite && permite->AsFloat() != 0);
}

QString TItem_Previdencia::TipoProcessoPrevidencia(int kind)
{
    return kind == 0 ? u"P"_s : u"A"_s;
}

void TItem_Previdencia::lblPrevProcessoPrincipalClick()
{
    Form.AbreProcessosReinf(0);
}

void TItem_Previdencia::lblPrevProcessoAdicionalClick()
{
    Form.AbreProcessosReinf(1);
}
