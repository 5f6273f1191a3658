// The item form's show, save, new and close.
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_ObsIcmsIva.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Quantidade.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_BO.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QGroupBox>
#include <QToolButton>

#include <algorithm>

namespace {

// Keeps the enabled state and the background in step: an edit that takes input has the window
// colour, a locked one the menu colour. Calling setEnabled alone on an edit handled here would
// leave its colour telling the wrong state.
void corJanela(QWidget* w, bool habilita)
{
    w->setEnabled(habilita);
    ui::setControlColor(w, habilita ? ui::clWindow : ui::clMenu);
}

// Reruns a query for a new parameter value. It is closed first so that Open fetches rows for the
// new value rather than keeping the old result. The database is assigned only when the query has
// none yet, so a connection set elsewhere is kept.
void reabre(db::Query& q, const char* parametro, const rtl::Variant& valor)
{
    q.Close();
    if (!q.GetDatabase())
        q.SetDatabase(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.ParamByName(QString::fromUtf8(parametro)).SetValue(valor);
    q.Open();
}

// The edited fields whose value on entering and on leaving their edits the
// item's handlers compare.
const char* const kSnapshots[] = {
    "VALOR_MERCADORIA",
    "VALOR_FRETE",
    "QUANTIDADE",
    "VALOR_UNITARIO_ITEM",
    "VALOR_IPI",
    "PERCENTUAL_DESCONTO_ITEM",
    "QUANTIDADE_CAIXA",
    "BASE_CALCULO_ICMS",
    "ICMS",
    "REDUCAO_ICMS",
    "QUANTIDADE_CONVERSAO",
    "QUANTIDADE_UND",
    "CODIGO_SITUACAO_TRIBUTARIA",
    "SITUACAO_TRIBUTARIA_PIS",
    "SITUACAO_TRIBUTARIA_IPI",
    "VALOR_DESCONTO_ITEM",
    "VALOR_BASE_CIAP_BEM",
    "VALOR_UNITARIO",
    "ALIQUOTA_DESONERACAO",
    "ALIQUOTA_ESTADO_ORIGEM",
    "ALIQUOTA_ICMS_INTERNO",
    "QBCMONORETEN",
    "ADREMICMSRETEN",
    "VICMSMONORETEN",
    "QBCMONORET",
    "ADREMICMSRET",
    "VICMSMONORET",
    "PERCENTUAL_DESTINO",
};

} // namespace

// Prepares the form for the item that MainTable stands on. The order matters: the category query
// is opened before the steps that read its flags, the general enabling and hiding comes before the
// narrower rules that override it, and focus is set near the end, when the edits have their final
// state.
void TF_Nota_Entrada_Detalhe_Item_Novo::FormShow(QObject* Sender)
{
    F_Nota_Entrada_Detalhe_Item_Novo = this;
    Mostrando = true;
    // The destructor clears Mostrando on every way out, including an exception from one of the
    // queries, so the form cannot stay marked as being shown.
    struct FimMostra {
        bool& mostrando;
        ~FimMostra() { mostrando = false; }
    } fimMostra{Mostrando};
    ReabreFormatoIcmsSt();
    DS_Item_Entrada.SetDataSet(MainTable);
    DS_Nota_Entrada.SetDataSet(Editor.MainTable);
    db::Field& item = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"));

    // Stays false while the item's tax type is worked out and ConfiguraIcmsDestacado runs; it goes
    // back to true just before the explicit VerificaSituacao call below.
    executaVerificaSituacao = false;
    vCalculaQtdeEstoque = true;
    // The tax state is a set of members that outlive one showing, so it is cleared here before
    // anything is worked out for the new item.
    V_CodigoTipoTributacao = V_Diferimento = V_CodigoTipoReducao = 0;
    V_CodigoSituacaoTributaria.clear();
    V_TributacaoMonofasica = V_SituacaoTributariaIcmsOrigemMonofasica = false;
    v_aliquota_adrem_icms = v_indice_mistura = 0;
    V_CteDifal = VerificaDifalCTe();
    V_Categoria_CreditaICMS = V_Categoria_CreditaIPI = 0;

    // Without a typed auxiliary stock quantity the loose-shipped report
    // items count as present: the stock quantity is computed.
    bool pedidosComLinhas = true;
    // pedidosComLinhas stays true unless the option is on and ReabreItemPedidoBO returns false.
    // The result is kept until MostraQuantidadeEstoque, which needs it to choose between a
    // computed and a typed stock quantity.
    if (Editor.vInformarQtdeAuxMovEstoque == 1) {
        pedidosComLinhas = Editor.Itens->ReabreItemPedidoBO();
        if (!pedidosComLinhas)
            vCalculaQtdeEstoque = false;
    }

    MostraEstadoNota();
    MostraPais();
    // The rest of FormShow, MostraPaginas and FormClose read their category flags from this query,
    // so it has to be reopened for the invoice's category before any of them run.
    reabre(Q_Categoria, "SEQUENCIAL_CATEGORIA_ENTRADA", Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    V_Categoria_CreditaICMS = int(Q_Categoria.FieldByName(QStringLiteral("CREDITA_ICMS")).AsInteger());
    V_Categoria_CreditaIPI = int(Q_Categoria.FieldByName(QStringLiteral("CREDITA_IPI")).AsInteger());

    db::Field& origem = MainTable->FieldByName(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM"));
    const double calculada = MainTable->FieldByName(QStringLiteral("ALIQUOTAESTADOORIGEM")).AsFloat();
    // Only a null origin rate is filled in, and only from a positive calculated one: null with a
    // calculated 12 becomes 12, while a stored 0 remains 0. This precedes MostraSnapshots so that
    // the filled value is the one recorded as the starting point.
    if (origem.IsNull() && calculada > 0)
        origem.SetAsFloat(calculada);
    MostraSnapshots();

    const QString situacao = MainTable->FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString();
    // A code that is empty or only spaces gives -1, which keeps "no tax situation chosen" apart
    // from a tax type whose stored number is 0.
    V_CodigoTipoTributacao =
        situacao.trimmed().isEmpty()
            ? -1
            : int(MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger());
    ConfiguraIcmsDestacado(V_CodigoTipoTributacao);
    executaVerificaSituacao = true;
    if (MainTable->State() == db::DataSetState::Edit) {
        VerificaSituacao(Recalculo{});
        ObsIcmsIva->dbCheckImprimeObsLivrosClick();
    }

    // The old and new values start out equal, for the operation code here and for the asset code
    // below, so that an item just opened shows no change in either.
    Cfop_Old = CFOP_new = MainTable->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).Value();
    codBemOld = codBemNew = MainTable->FieldByName(QStringLiteral("CODIGO_BEM_INICIAL")).AsString();
    plano_contas_unificado = int(BuscaConfiguracao(QStringLiteral("plano_contas_unificado")).toInt());
    if (ui::GridColumn* empenho = cxGridDistribuicao->ColumnByFieldName(QStringLiteral("CODIGO_EMPENHO"))) {
        empenho->Caption =
            plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
        cxGridDistribuicao->applyColumns();
    }

    V_TributacaoMonofasica = V_SituacaoTributariaIcmsOrigemMonofasica = SituacaoMonofasica(situacao);
    ConfiguraTributacaoMonofasica(MaterialMonofasico());

    const bool novoItem = MainTable->State() == db::DataSetState::Insert;
    if (MainTable->State() != db::DataSetState::Edit)
        cbTipoAplicacao->setEnabled(true);
    DBEdit1->setEnabled(true);
    // DBEdit11 takes input only on a new item, and this rule applies only when
    // solicita_boletim_ocorrencia is 0; otherwise the edit keeps the state the earlier steps gave
    // it.
    if (Editor.solicita_boletim_ocorrencia == 0) {
        corJanela(DBEdit11, novoItem);
    }
    MostraItemSomenteValor();
    MostraMaterial(novoItem);
    if (novoItem) {
        ObsIcmsIva->HabilitaObservacaoICMS(false);
        ObsIcmsIva->dbCheckImprimeObsLivros->setEnabled(false);
    }

    // Chosen after MostraMaterial, which may have disabled DBEdit1, and before the base FormShow
    // runs. DBEdit13 is the last resort and is taken without checking whether it is enabled.
    FirstTabField = DBEdit1->isEnabled()    ? static_cast<QWidget*>(DBEdit1)
                    : DBEdit11->isEnabled() ? static_cast<QWidget*>(DBEdit11)
                                            : static_cast<QWidget*>(DBEdit13);
    TF_DetailGrid2::FormShow(Sender);

    db::Field& utilizacao = MainTable->FieldByName(QStringLiteral("UTILIZACAO"));
    // An empty use gets the default "C", but only while the record is being edited, so that merely
    // viewing an item does not write to it.
    if (utilizacao.AsString().isEmpty() && item_entrada::EmEdicao(*MainTable))
        utilizacao.SetAsString(QStringLiteral("C"));
    reabre(Q_Unidade, "UNIDADE_MEDIDA_CONVERSAO",
           MainTable->FieldByName(QStringLiteral("UNIDADE_ENTRADA")).Value());
    Novo = false;

    MostraPaginas();
    MostraSubRegistros();
    reabre(Q_TotalLote, "SEQUENCIAL_ITEM_ENTRADA", item.Value());
    ClickAdiciona = false;
    const bool caixas = Q_Categoria.FieldByName(QStringLiteral("UTILIZA_QUANTIDADE_CAIXA")).AsInteger() == 1;
    ui::setShown(lblQuantidadeCaixa, caixas);
    ui::setShown(DBEdit19, caixas);

    if (MainTable->State() == db::DataSetState::Edit)
        MostraDetalhesServico();
    VerificaAplicacaoDireta();
    // The group is hidden only when both tests hold. An invoice country of 55 shows it for any
    // company, and a company country of 5860 shows it for any invoice; invoice country 1 with
    // company country 55 hides it.
    ui::setShown(GroupBox1, !(Cabecalho("CODIGO_PAIS").AsFloat() != 55 && PaisEmpresa() != 5860));
    MostraTravaFechada();
    AjustaForm();
    // Has to follow the box quantity lines above: when the stock quantity is typed, it hides the
    // label and DBEdit19 again even if the category uses boxes.
    MostraQuantidadeEstoque(pedidosComLinhas);
    // The release boxes set their edits from what the item stores, before
    // the codes and the rules set theirs.
    // A read-only invoice keeps its tax edits locked.
    if (!NotaNaoEditavel()) {
        for (ui::DataCheckBox* box : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadoIPI, chkLiberadoPIS,
                                      chkLiberadoCOFINS, chkLiberadoISS})
            chkLiberadoICMSClick(box);
        CKLIBERABASEDIFClick(CKLIBERABASEDIF);
        chkLiberadoICMSClick(chkLiberadaValorDesoneracao);
    }
    MostraCodigosFiscais();
    VerificaImpostoEntradaAutomatico();
    ConfiguraAbaDifal();
    AtualizaIcmsDestacadoNfe();
    ConfiguraDesoneracao(Edt_AliquotaDesoneracao, Edt_ValorDesoneracao, chkLiberadaValorDesoneracao,
                         Q_Categoria.FieldByName(QStringLiteral("POSSUI_REGIME_ESPECIAL")).AsFloat());
    if (DBEdit1->isEnabled() && DBEdit1->isVisible())
        DBEdit1->setFocus();
    Quantidade->Mostra();
    // The callback is optional and runs last, once the controls and the calculated state are
    // ready, and only for an existing item that is being changed.
    if (CodigoDaAlteracao && MainTable->State() == db::DataSetState::Edit)
        CodigoDaAlteracao();
}

// The code exits set which tax edits take a value, as when the codes are typed.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraCodigosFiscais()
{
    // A read-only invoice keeps its tax edits locked.
    if (NotaNaoEditavel())
        return;
    // The exits are called through member pointers, in this order and with a null sender. The try
    // sits inside the loop, so an abort in one exit does not skip the ones after it; any exception
    // other than an abort still leaves the method.
    for (auto saida :
         {&TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit20Exit, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit38Exit,
          &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit51Exit}) {
        try {
            (this->*saida)(nullptr);
        } catch (const rtl::AbortException&) {
            // the exit has shown why; the form opens all the same
        }
    }
}

// Sets the broad enabled state that the later steps of FormShow narrow. A read-only invoice
// returns with both menu items off and the panels untouched here, an imported one opens just two
// edits, and any other has its panels and menu items enabled again, undoing what an earlier item
// may have locked.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraEstadoNota()
{
    // The form is reused from item to item, invoice to invoice.
    MenuItem1->setEnabled(false);
    MenuItem2->setEnabled(false);
    if (NotaNaoEditavel())
        return;
    if (Cabecalho("IMPORTADA").AsInteger() == 1) {
        HabilitaControles(pnlCodigo, false);
        HabilitaControles(pnlValores, false);
        // These two edits stay open on an imported invoice. They are enabled after the panel locks
        // so that the locks cannot undo it, and read-only is cleared as well because an enabled
        // edit can still refuse typing.
        DBEdit19->setEnabled(true);
        ui::setReadOnly(DBEdit19, false);
        DBEdit15->setEnabled(true);
        ui::setReadOnly(DBEdit15, false);
        return;
    }
    for (QWidget* w : {Panel1, static_cast<QWidget*>(PageControl1), pnlCodigo, pnlValores,
                       static_cast<QWidget*>(DBLCBFormatoICMSST)})
        HabilitaControles(w, true);
    MenuItem1->setEnabled(true);
    MenuItem2->setEnabled(true);
}

// Switches between two tax layouts by the company's country. With 5860 the Brazilian tax boxes and
// tabs are hidden and TSIVA is shown; with any other value it is the reverse. The active page is
// set last, so that it is one of the tabs just made visible.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraPais()
{
    const bool brasil = PaisEmpresa() != 5860;
    for (QWidget* w : {cbIcms, cbIpi, cbPis, cbCofins, CBICMSST, cbxDifAliquota})
        ui::setShown(w, brasil);
    // The group's old height in pixels, but never lower than its rows need
    // in this font (the edits were squeezed to half their height).
    GroupBox2->setFixedHeight(std::max(brasil ? 89 : 45, GroupBox2->minimumSizeHint().height()));
    for (const char* nome : {"TSICMS", "TSICMSST", "TSIPI", "TSPISCOFINS", "TSISS"})
        PageControl2->setTabVisible(QString::fromUtf8(nome), brasil);
    PageControl2->setTabVisible(QStringLiteral("TSIVA"), !brasil);
    PageControl2->setActivePage(brasil ? QStringLiteral("TSICMS") : QStringLiteral("TSIVA"));
}

// Each entry holds a field name and its value twice, once for entering and once for leaving the
// edit. Both copies start equal, so a field nobody has touched compares as unchanged. The list is
// emptied first because it would otherwise grow with each item shown.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraSnapshots()
{
    Snapshots.clear();
    for (const char* nome : kSnapshots) {
        const QString campo = QString::fromUtf8(nome);
        const rtl::Variant v = MainTable->FieldByName(campo).Value();
        Snapshots.push_back({campo, v, v});
    }
}

// An item carries a value but no quantities when the invoice does not move stock and has neither
// purchase order rows nor occurrence report rows. A missing Editor.BO counts as having no rows. If
// one of the three conditions fails, the same edits are enabled again, since the previous item may
// have locked them.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraItemSomenteValor()
{
    const bool semPedidos = Editor.Q_Ordem_Compra_Entregue.IsEmpty();
    const bool semBO = !Editor.BO || Editor.BO->Q_BO.IsEmpty();
    ui::DataEdit* const edits[] = {DBEdit13, DBEdit3, DBEdit12, DBEdit17};
    if (Editor.Estoque == 0 && semPedidos && semBO) {
        corJanela(DBEdit19, false);
        for (ui::DataEdit* e : edits)
            corJanela(e, false);
        // The locked quantities and discounts are also zeroed, so that no figure remains in an
        // edit the user can no longer reach. This is skipped for an item that is only being
        // viewed.
        if (item_entrada::EmEdicao(*MainTable))
            for (const char* nome :
                 {"QUANTIDADE_CAIXA", "QUANTIDADE_CONVERSAO", "QUANTIDADE_UND", "VALOR_UNITARIO_ITEM",
                  "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM"})
                MainTable->FieldByName(QString::fromUtf8(nome)).SetAsFloat(0);
        return;
    }
    corJanela(DBEdit19, true);
    for (ui::DataEdit* e : edits)
        corJanela(e, true);
}

// The material is chosen once: a changed item keeps it while it has cost
// rows, and under grid purchases always.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraMaterial(bool novoItem)
{
    const bool grade = BuscaConfiguracao(QStringLiteral("compra_grade")).toInt() == 1;
    // A cost query that has not been opened counts as having no cost rows, so the material can
    // still be chosen.
    const bool semCusto = !Q_Objeto_Custo_Empenho.Active() || Q_Objeto_Custo_Empenho.IsEmpty();
    if (novoItem) {
        DBEdit1->setEnabled(grade ? semCusto : true);
        Foca(DBEdit1);
        return;
    }
    if (grade) {
        DBEdit1->setEnabled(false);
        Foca(DBEdit11->isEnabled() ? static_cast<QWidget*>(DBEdit11) : static_cast<QWidget*>(DBEdit13));
        return;
    }
    DBEdit1->setEnabled(semCusto);
    // Origin "R" leads straight to the lot page instead of moving the focus. Otherwise, on an
    // invoice that moves stock, the focus goes to the box quantity if it is visible and to
    // DBEdit13 if not.
    if (Cabecalho("ORIGEM").AsString() == u"R")
        PageControl1->setActivePage(QStringLiteral("TS_LoteValidade"));
    else if (Editor.Estoque == 1)
        Foca(DBEdit19->isVisible() ? static_cast<QWidget*>(DBEdit19) : static_cast<QWidget*>(DBEdit13));
}

// Only a service is described in words.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraDetalhesServico()
{
    auto q = Consulta(
        QStringLiteral("SELECT TIPO_MATERIAL FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :MATERIAL"));
    q->ParamByName(QStringLiteral("MATERIAL"))
        .SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
    q->Open();
    // A material code that is not found gives an empty result and locks the memo, just like a
    // material whose type is not "S". The empty test comes first so that no field is read from a
    // missing row.
    corJanela(DBMemo1, !q->IsEmpty() && q->Fields(0).AsString() == u"S");
}

// Acts only when the option is on and the occurrence report object exists; otherwise the edits are
// left as they are. With linked rows it warns and locks the three edits, and without them it
// unlocks the same three, so a later call can reverse an earlier lock.
void TF_Nota_Entrada_Detalhe_Item_Novo::verificaBoletimNotaEntrada()
{
    if (Editor.FsolicitarBoletimOcorrencia != 1 || !Editor.BO)
        return;
    const bool vinculado = !Editor.BO->Q_BO.IsEmpty();
    if (vinculado)
        ui::MessageDlg(QStringLiteral("Não é possível alterar o \"Valor Produtos\", pois existe Boletim de "
                                      "Ocorrencia vinculado na Nota de Entrada "),
                       ui::mtWarning, ui::mbOK);
    for (ui::DataEdit* e : {DBEdit13, DBEdit3, DBEdit14})
        e->setEnabled(!vinculado);
}

// Lots apply when the material is flagged "S" and the invoice is not a transfer. MostraPaginas
// uses this to show the lot page and ConfereLote to decide whether to check quantities, so a
// change here affects both.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ItemComLote() const
{
    return MainTable->FieldByName(QStringLiteral("UTILIZA_LOTE_VALIDADE")).AsString() == u"S" &&
           Cabecalho("TRANSFERENCIA").AsInteger() == 0;
}

// Decides which pages the item offers from the category flags, the item and its situation. It
// needs Q_Categoria already open for this invoice.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraPaginas()
{
    const bool distribuicao =
        Q_Categoria.FieldByName(QStringLiteral("OBJETO_CUSTO_ITEM_NOTA_ENTRADA")).AsInteger() != 0 ||
        cbTipoAplicacao->isChecked();
    PageControl1->setTabVisible(QStringLiteral("TS_DistribuicaoFinanceira"), distribuicao);
    const QString s = Situacao();
    PageControl1->setTabVisible(QStringLiteral("TS_LoteValidade"),
                                ItemComLote() && s != u"C" && s != u"R" && s != u"O");

    controle_patrimonial = int(Q_Categoria.FieldByName(QStringLiteral("CONTROLE_PATRIMONIAL")).AsInteger());
    if (controle_patrimonial != 1) {
        for (const char* nome : {"TS_Patrimonio", "TS_Agregado", "TS_ObjetoCusto"})
            PageControl1->setTabVisible(QString::fromUtf8(nome), false);
        vOperacaoControlePatrimonial.clear();
    } else {
        PageControl1->setTabVisible(QStringLiteral("TS_Patrimonio"), true);
        // Read before MostraPatrimonioOperacao is called, so that the operation held there belongs
        // to this category and not to the one shown before. The other branch clears it for the
        // same reason.
        vOperacaoControlePatrimonial =
            Q_Categoria.FieldByName(QStringLiteral("OPERACAO_CONTROLE_PATRIMONIAL")).AsString();
        MostraPatrimonioOperacao();
    }
    MostraDepreciacao();
    // Both tests run, and the later one wins: with the cost object and financial distribution
    // pages both visible, the form opens on financial distribution.
    if (PageControl1->isTabVisible(QStringLiteral("TS_ObjetoCusto")))
        PageControl1->setActivePage(QStringLiteral("TS_ObjetoCusto"));
    if (PageControl1->isTabVisible(QStringLiteral("TS_DistribuicaoFinanceira")))
        PageControl1->setActivePage(QStringLiteral("TS_DistribuicaoFinanceira"));
    PageControl1->setTabVisible(QStringLiteral("TS_Importacao"),
                                Q_Categoria.FieldByName(QStringLiteral("IMPORTACAO")).AsInteger() == 1);
}

// Situations "F" and "O" lock the panels, the pages and both ways to save or add, buttons and menu
// entries alike. Any other situation has to enable them again explicitly, because the form may
// last have shown a locked item. On a read-only invoice PageControl2 is left as it was.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraTravaFechada()
{
    const QString s = Situacao();
    if (s == u"F" || s == u"O") {
        HabilitaControles(Panel1, false);
        HabilitaControles(PageControl1, false);
        HabilitaControles(PageControl2, false);
        B_Novo->setEnabled(false);
        B_Grava->setEnabled(false);
        Novo1->setEnabled(false);
        Grava1->setEnabled(false);
        return;
    }
    B_Novo->setEnabled(true);
    B_Grava->setEnabled(true);
    Novo1->setEnabled(true);
    Grava1->setEnabled(true);
    if (!NotaNaoEditavel())
        HabilitaControles(PageControl2, true);
    if (MainTable->FieldByName(QStringLiteral("APLICACAO_DIRETA")).AsInteger() == 1)
        HabilitaControles(PageControl1, true);
}

// Chooses how the stock quantity is filled. It is typed only when the option is on and no report
// lines were found; in all other cases it is a flat, read-only display outside the tab order and
// vCalculaQtdeEstoque is true. Both branches set every visual property, so each can follow the
// other on a reused form.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraQuantidadeEstoque(bool pedidosComLinhas)
{
    if (Editor.vInformarQtdeAuxMovEstoque != 1 || pedidosComLinhas) {
        ui::setReadOnly(DBTxtQdtEstoque, true);
        DBTxtQdtEstoque->setFocusPolicy(Qt::NoFocus);
        ui::setControlColor(DBTxtQdtEstoque, ui::clBtnFace);
        ui::setFontColor(DBTxtQdtEstoque, ui::clNavy);
        DBTxtQdtEstoque->setFrame(false);
        vCalculaQtdeEstoque = true;
        return;
    }
    ui::setReadOnly(DBTxtQdtEstoque, false);
    DBTxtQdtEstoque->setFocusPolicy(Qt::StrongFocus);
    ui::setControlColor(DBTxtQdtEstoque, ui::clWindow);
    ui::setFontColor(DBTxtQdtEstoque, ui::clBlack);
    DBTxtQdtEstoque->setFrame(true);
    ui::setShown(lblQuantidadeCaixa, false);
    ui::setShown(DBEdit19, false);
    // Box quantity is not used when the stock quantity is typed, so it is cleared to null rather
    // than set to 0, and only while the record can be written.
    if (item_entrada::EmEdicao(*MainTable))
        MainTable->FieldByName(QStringLiteral("QUANTIDADE_CAIXA")).Clear();
    vCalculaQtdeEstoque = false;
}

// Brings the totals up to date before the record is saved: total and unit value are recalculated
// only if the item is being edited, then the cost totals are reopened if that object exists.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_GravaClick(QObject* Sender)
{
    if (ItemEditando()) {
        Valor_Total();
        Valor_Unitario();
    }
    if (Editor.Custo)
        Editor.Custo->ReabreTotais();
    if (chkPossuiContribuicao->isChecked() &&
        (MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).AsFloat() == 0 ||
         MainTable->FieldByName(QStringLiteral("CODIGO_TIPO_SERVICO")).AsFloat() == 0)) {
        ui::MessageDlg(
            QStringLiteral("Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço "
                           "do item da Nota de Entrada!"),
            ui::mtWarning, ui::mbOK);
        // Raises the silent abort exception, so the inherited save below is not reached and the
        // item stays unsaved until both the tax type and the service type are filled in.
        rtl::Abort();
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

// Novo is true while the inherited click runs, so that code called from it can recognise an item
// being added. The material edit and field are unlocked afterwards, because the previous item may
// have left them locked and a new one needs its material chosen.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_NovoClick(QObject* Sender)
{
    Novo = true;
    TF_DetailGrid2::B_NovoClick(Sender);
    Novo = false;
    corJanela(DBEdit11, true);
    MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).ReadOnly = false;
}

// Returns false when the lots do not add up to the item, which makes FormClose keep the form open.
// Items without lots and situations "C" and "R" pass unchecked.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ConfereLote()
{
    const QString s = Situacao();
    if (!ItemComLote() || s == u"C" || s == u"R")
        return true;
    // The lots may have changed since FormShow opened this total, so it is read again. With lots
    // of 10 and 5 the item quantity must be 15; the two numbers are compared without any
    // tolerance.
    reabre(Q_TotalLote, "SEQUENCIAL_ITEM_ENTRADA",
           MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    if (Q_TotalLote.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat() !=
        MainTable->FieldByName(QStringLiteral("QUANTIDADE_UND")).AsFloat()) {
        ui::MessageDlg(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"), ui::mtError,
                       ui::mbOK);
        // The record goes back into edit mode so that the user can correct the quantity in the
        // form that stays open.
        if (!item_entrada::EmEdicao(*MainTable))
            MainTable->Edit();
        return false;
    }
    // The deletion is queued instead of run, because the user can still cancel the close or drop
    // the changes. FormClose runs the queue only after a successful save or when there was nothing
    // to save.
    m_trabalhoFechamento.push_back([this] { ExcluiLotesZerados(); });
    return true;
}

// Removes the item's lots with quantity 0. They add nothing to the total that ConfereLote has just
// compared, so that result still holds afterwards. Lots with a null quantity do not match the
// condition and are kept.
void TF_Nota_Entrada_Detalhe_Item_Novo::ExcluiLotesZerados()
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QStringLiteral("DELETE FROM KORDA_MAT.LOTE_VALIDADE\n"
                                 " WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA\n"
                                 "   AND QUANTIDADE = 0"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))
        .SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    q.ExecSQL();
}

// The queue is moved out and emptied before the first step runs. If a step throws, the remaining
// ones are dropped and nothing is left over for a later close to repeat.
void TF_Nota_Entrada_Detalhe_Item_Novo::ExecutaTrabalhoFechamento()
{
    auto trabalho = std::move(m_trabalhoFechamento);
    m_trabalhoFechamento.clear();
    for (auto& passo : trabalho)
        passo();
}

// Checks first, asks second and runs the queued work last. Each refusal sets caNone and returns,
// so the form stays open with its queries still open. Work left from an earlier attempt is
// discarded at the start, otherwise it could run twice or for another item.
void TF_Nota_Entrada_Detalhe_Item_Novo::FormClose(QObject*, ui::CloseAction& Action)
{
    m_trabalhoFechamento.clear();
    // The asset distribution is not attempted if the instalment sum fails, because the second call
    // is skipped when the first returns false.
    if (!validaSomaParcelaCIAPBem() || !DistribuiBensLocalizacao()) {
        Action = ui::CloseAction::caNone;
        return;
    }
    if (!ConfereLote()) {
        Action = ui::CloseAction::caNone;
        return;
    }
    // Two cases count as unsaved: changes already posted but still waiting to be applied, and a
    // record that is still open for editing.
    const bool pendente = MainTable->UpdatesPending() || item_entrada::EmEdicao(*MainTable);
    if (pendente) {
        switch (ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                               ui::mtConfirmation, ui::mbYesNoCancel)) {
        case ui::mrCancel:
            m_trabalhoFechamento.clear();
            Action = ui::CloseAction::caNone;
            return;
        // The queued lot deletion waits until Grava has returned. If saving throws, the queue is
        // emptied, the form is kept open and the exception goes on to the caller, so no lots are
        // deleted for an item that was not saved.
        case ui::mrYes:
            try {
                Grava();
            } catch (...) {
                m_trabalhoFechamento.clear();
                Action = ui::CloseAction::caNone;
                throw;
            }
            ExecutaTrabalhoFechamento();
            break;
        default:
            // What the close prepared belongs to the item being dropped.
            m_trabalhoFechamento.clear();
            // Any answer other than yes or cancel drops the changes. A new item without pending
            // updates skips the distribution check and just has its material code cleared before
            // Cancela.
            if (MainTable->UpdatesPending() || MainTable->State() == db::DataSetState::Edit) {
                // A changed item whose cost is distributed may only be dropped
                // while its distribution still answers for it.
                const bool distribuido =
                    Q_Categoria.FieldByName(QStringLiteral("OBJETO_CUSTO_ITEM_NOTA_ENTRADA")).AsInteger() ==
                        1 ||
                    MainTable->FieldByName(QStringLiteral("APLICACAO_DIRETA")).AsInteger() == 1;
                // Verifica_RateioItem is called only for an item whose cost is distributed. If it
                // fails, the record returns to edit mode and the form stays open, so the changes
                // are not dropped yet.
                if (distribuido && !Editor.Itens->Verifica_RateioItem()) {
                    if (!item_entrada::EmEdicao(*MainTable))
                        MainTable->Edit();
                    Action = ui::CloseAction::caNone;
                    return;
                }
            } else if (MainTable->State() == db::DataSetState::Insert)
                MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Clear();
            Cancela();
            break;
        }
    } else
        ExecutaTrabalhoFechamento();
    cbGerarCIAP->setProperty("tag", 0);
    // Reached only when the form is really closing. The queries belong to the item and invoice
    // just left, so they are closed here and have to be opened again for the next one.
    for (db::Query* q : {&Q_Categoria, &Q_TotalLote, &Q_Unidade, &Q_Adicao, &Q_CiapBem, &Q_Bem,
                         &Q_LoteValidade, &Q_Objeto_Custo_Empenho, &Q_Total_Custo, &Q_Viagem_Despesa,
                         &Q_Localizacao_Bem, &Q_FormatoICMSSTRetido})
        q->Close();
}
