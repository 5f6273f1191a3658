// Screen states of the invoice editor and the loading of the active tab.
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_editor/U_Nota_Entrada_Transporte.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Anexos.h"
#include "module/invoice_editor/U_Nota_Entrada_BO.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_editor/U_Nota_Entrada_Equipamento.h"
#include "module/invoice_editor/U_Nota_Entrada_Frete.h"
#include "module/invoice_editor/U_Nota_Entrada_Workflow.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PageControl.h"

#include <QGroupBox>
#include <QToolButton>

#include <algorithm>

namespace {

bool emEstado(const QString& situacao, std::initializer_list<const char16_t*> estados)
{
    for (const char16_t* e : estados)
        if (situacao == QStringView(e))
            return true;
    return false;
}

} // namespace

void TF_Nota_Entrada_Detalhe_Novo::ativaDesativaTela(bool status)
{
    const QString situacao = Situacao();
    if (status || situacao == u"O") {
        b_conferir_nota->setText(QStringLiteral("&Fechar Nota"));
        FecharNota1->setText(QStringLiteral("Fechar Nota"));
    } else {
        b_conferir_nota->setText(QStringLiteral("&Reabrir Nota"));
        FecharNota1->setText(QStringLiteral("Reabrir Nota"));
    }

    HabilitaControles(Panel1, status);
    for (const char16_t* nome :
         {u"Panel7", u"Panel8", u"Panel13", u"Panel12", u"Panel16", u"Panel35", u"Panel3", u"Panel26"})
        if (auto* painel = Controle<QWidget>(nome))
            HabilitaControles(painel, status);
    HabilitaControles(pgcTitulos, status);
    HabilitaControles(TabSheetConferencia, status);
    HabilitaControles(TabSheetEquipamento, status);
    HabilitaControles(TabInvoice, status);
    if (auto* natureza = Controle<QWidget>(u"Edit1"))
        natureza->setEnabled(status);
    if (Impostos)
        Impostos->ativaDesativaTela(status);

    if (situacao != u"F") {
        const rtl::Variant manual = BuscaValorCampo(QStringLiteral("KORDA_MAT.Categoria_Nota_Entrada"),
                                                    QStringLiteral("PERMITIR_DIGITACAO_MANUAL"),
                                                    QStringLiteral("Sequencial_Categoria_Entrada"), QString(),
                                                    Campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
        HabilitaControles(tsDocumentosRelacionados, !manual.isNull() && manual.toString() == u"1");
    }

    for (const char16_t* nome : {u"pnTopoEsquerdo", u"Panel22"})
        if (auto* painel = Controle<QWidget>(nome))
            painel->setEnabled(status);

    AplicaBotoesDivergencia();

    const bool contrato = emEstado(situacao, {u"A", u"D"});
    for (const char16_t* nome :
         {u"edtContrato", u"btnContrato", u"edtParcela", u"btnParcela", u"edtDataVencimento"})
        if (auto* controle = Controle<QWidget>(nome))
            controle->setEnabled(contrato);

    if (Campo("IMPORTADA").AsInteger() == 1 && MainTable->State() != db::DataSetState::Insert) {
        if (auto* painel = Controle<QWidget>(u"Panel25"))
            painel->setEnabled(false);
        Totais->TravaNotaImportada();
        Categoria->TravaNotaImportada();
        if (Partes)
            Partes->TravaNotaImportada();
        if (Referencias)
            Referencias->TravaNotaImportada();
        if (Transporte)
            Transporte->TravaNotaImportada();
        if (Divergencia)
            Divergencia->TravaNotaImportada();
        if (!emEstado(situacao, {u"C", u"F", u"O", u"R"})) {
            if (auto* ipi = Controle<QWidget>(u"DBEdit27")) {
                ipi->setEnabled(true);
                ui::setReadOnly(ipi, false);
            }
        }
    }
    BO->HabilitaRegraFinanceira();
}

void TF_Nota_Entrada_Detalhe_Novo::habilitaDesabilitaCampos()
{
    const rtl::Variant sequencial = Campo("SEQUENCIAL_NOTA_ENTRADA").Value();
    if (!Q_Item_Entrada.Active())
        Reabre(Q_Item_Entrada, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial);
    if (!Q_Titulo_Pagar.Active())
        Reabre(Q_Titulo_Pagar, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial);
    const bool trava = !Q_Item_Entrada.IsEmpty() || !Q_Titulo_Pagar.IsEmpty();
    (void)trava;
    Categoria->TravaCamposChave(trava);
    if (Partes)
        Partes->TravaCamposChave(trava);
}

void TF_Nota_Entrada_Detalhe_Novo::exibePageControlInferior()
{
    ui::setShown(pnlPageControl2, PageControl2->isTabVisible(QStringLiteral("tbsTransporte")) ||
                                      PageControl2->isTabVisible(QStringLiteral("tbsContabil")) ||
                                      PageControl2->isTabVisible(QStringLiteral("tbsEnergia")));
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaEdicaoNota(bool editavel)
{
    if (auto* esquerdo = Controle<QWidget>(u"pnTopoEsquerdo"))
        esquerdo->setEnabled(editavel);
    B_Grava->setEnabled(editavel);
    // Unlocked, the close and protocol buttons follow the invoice's state
    // (no close for C and R, protocol only for F).
    b_conferir_nota->setEnabled(editavel);
    btnProtocolo->setEnabled(editavel);
    if (editavel)
        AplicaBotoesDivergencia();

    const QWidget* mantidas[] = {TabSheetConferencia, tbsDivergenciaCompra, TabSheetItens};
    for (ui::PageControl* controle : findChildren<ui::PageControl*>()) {
        for (int i = 0; i < controle->count(); ++i) {
            QWidget* sheet = controle->widget(i);
            if (std::find(std::begin(mantidas), std::end(mantidas), sheet) == std::end(mantidas))
                sheet->setEnabled(editavel);
        }
    }
    for (QGroupBox* grupo : findChildren<QGroupBox*>())
        grupo->setEnabled(editavel);
    if (auto* enviar = Controle<QWidget>(u"b_EnviarAnalise"))
        enviar->setEnabled(true);
}

void TF_Nota_Entrada_Detalhe_Novo::PageControl1Change(QObject*)
{
    const rtl::Variant sequencial = Campo("SEQUENCIAL_NOTA_ENTRADA").Value();
    const QString seq = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
    QWidget* ativa = PageControl1->activePage();
    Custo->ReabreVerificaNotasReferenciadas();

    if (ativa == TabSheetItens) {
        Reabre(Q_Item_Entrada, seq, sequencial);
        if (Q_Item_Entrada.IsEmpty() && GERAR_ITEM_ENTRADA == 1) {
            if (GravaAntesDeGerar()) {
                ExecutaBlocoNota(QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA"));
                Reabre(Q_Item_Entrada, seq, sequencial);
            }
        }
        if (Itens)
            Itens->TabItensAtiva();
    }

    habilitaDesabilitaCampos();
    if (Divergencia)
        Divergencia->LayoutRecepcaoFisica();

    if (ativa == TabSheetImpostos && Impostos)
        Impostos->AtualizaGridsTributacao(PageControl1);

    if (ativa == TabSheetConferencia && Divergencia)
        Divergencia->TabSheetConferenciaShow();

    if (ativa == TabSheetCusto)
        GravaAntesDeGerar();
    if (ativa == TabSheetCusto)
        Frete->GeraCustoNotaFrete();
    if (ativa == TabSheetCusto)
        Custo->TabSheetCustoShow();
    if (ativa == TabSheetEquipamento)
        Equipamento->TabSheetEquipamentoShow();
    if (ativa == tabAnexos)
        Anexos->HabilitaBotoes();

    if (auxT == 0) {
        Totais->TravaDataEntrada(!Q_Titulo_Pagar.IsEmpty());
    }

    const QString situacao = Situacao();
    ativaDesativaTela(!emEstado(situacao, {u"F", u"C", u"R", u"O"}));
    if (auto* painel = Controle<QWidget>(u"Panel13"))
        ui::setShown(painel, false);

    if (ativa == TabSheetCusto)
        Reabre(Q_Titulo_Pagar, seq, sequencial);

    if (ativa == tsDocumentosRelacionados && !Q_Parametros.Active())
        Reabre(Q_Parametros, QStringLiteral("Codigo_empresa"), Campo("CODIGO_EMPRESA").Value());

    Workflow->verificaWorkflow();
    if (Titulos)
        Titulos->controlaBotoesTitulosPagar();
    if (DocumentosRelacionados)
        DocumentosRelacionados->TabAtiva();
}

// Stores the invoice (unless closed) and returns it to edit state; a failed
// store reaches the error dialog and the tab is shown without generating.
bool TF_Nota_Entrada_Detalhe_Novo::GravaAntesDeGerar()
{
    if (Situacao() == u"F")
        return true;
    return ui::guard([this] {
        if (MainTable->State() != db::DataSetState::Edit && MainTable->State() != db::DataSetState::Insert)
            MainTable->Edit();
        Grava();
        MainTable->Edit();
    });
}

void TF_Nota_Entrada_Detalhe_Novo::ExecutaBlocoNota(const QString& rotina)
{
    db::Query bloco(MainTable->GetDatabase());
    bloco.SQL.SetText(QStringLiteral("BEGIN\n  ") + rotina +
                      QStringLiteral("(:SEQUENCIAL_NOTA_ENTRADA);\n  COMMIT;\nEND;"));
    bloco.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
        .SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA").Value());
    bloco.ExecSQL();
}

void TF_Nota_Entrada_Detalhe_Novo::AjustaAlturaCabecalho()
{
    if (!Panel1)
        return;
    // An explicit minimum replaces the layout's own: below the rows' needs it
    // crushed the header of every invoice opened afterwards.
    const QWidget* contrato = Controle<QWidget>(u"grbContratoDespesas");
    Panel1->setMinimumHeight(0);
    Panel1->setMinimumHeight(
        std::max(contrato && ui::isShown(contrato) ? 320 : 220, Panel1->minimumSizeHint().height()));
    Panel1->setMaximumHeight(QWIDGETSIZE_MAX);
}
