/*
 * Shows the boxes of two orders side by side and transfers them between an origin and a
 * destination. Both sides go through the same load routines, which receive a Lado with pointers to
 * that side's fields, query and state. An order has to be loaded before its item, because the item
 * step reads the order number and then opens the boxes. vSimilarComposicao picks the mode: true
 * leaves the transfer to the user, item by item, while false lets FormShow move everything at
 * once. Closing the form leaves the result in vFinalizadaTransferencia, and the undo call works
 * without showing the form.
 */
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos_SQL.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NumEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_ExportacaoProdutosExpedidos* F_ExportacaoProdutosExpedidos = nullptr;

namespace {

// Never returns, so callers need no else or return after it, and whatever they write after the
// call happens only for accepted input. CarregaPedido relies on this to remember an order number
// only once it has passed its checks.
[[noreturn]] void Recusa(QWidget* campo, const QString& mensagem)
{
    ui::MessageDlg(mensagem, ui::mtError, ui::mbOK);
    // The load routines also run while the form is hidden, as in the undo call, and then there is
    // no field on screen to take the focus.
    if (campo && campo->isVisible())
        campo->setFocus();
    rtl::Abort();
}

// The fields hold order numbers and product codes, so they show neither decimals nor a thousands
// separator: 12345 stays 12345.
TNumEdit* CampoNumerico(QWidget* pai, const QString& nome)
{
    auto* campo = ui::create<TNumEdit>(pai, nome);
    campo->SetDecimals(0);
    campo->SetShowSeparator(false);
    return campo;
}

QToolButton* BotaoPesquisa(QWidget* pai, const QString& nome, TNumEdit* campo)
{
    auto* botao = ui::create<QToolButton>(pai, nome);
    botao->setText(QStringLiteral("..."));
    ui::attachLookupButton(campo, botao);
    return botao;
}

// Both grids get the same columns, so a box looks the same on either side. The grid keeps only a
// pointer to the data source, which belongs to the form; the destructor therefore detaches it
// before the source goes away.
ui::DataGrid* GradeCaixas(QWidget* pai, const QString& nome, db::DataSource& fonte)
{
    auto* grade = ui::create<ui::DataGrid>(pai, nome);
    grade->setDataSource(&fonte);
    grade->setMultiSelect(true);
    const std::pair<const char*, const char*> colunas[] = {{"NUMERO_CAIXA", "Número Caixa"},
                                                           {"PRODUTO", "Produto"},
                                                           {"DATA_PRODUCAO", "Data Produção"},
                                                           {"PESO", "Peso"},
                                                           {"QUANTIDADE", "Qtde"},
                                                           {"CODIGO_SIF", "SIF"},
                                                           {"ID_ITEM_PEDIDO_LOTE", "Seq Item Lote"}};
    for (const auto& [campo, titulo] : colunas) {
        ui::GridColumn c;
        c.FieldName = QString::fromUtf8(campo);
        c.Caption = QString::fromUtf8(titulo);
        c.ReadOnly = true;
        grade->addColumn(c);
    }
    // Switches off editing for the whole view, in addition to the ReadOnly mark on each column, so
    // a double click or key press on a cell opens no editor.
    grade->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grade;
}

QPushButton* BotaoMove(QWidget* pai, const QString& nome, const QString& texto, const QString& dica)
{
    auto* botao = ui::create<QPushButton>(pai, nome);
    botao->setText(texto);
    botao->setToolTip(dica);
    return botao;
}

} // namespace

TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(QWidget* AOwner)
    : TF_Single_Form(AOwner)
    , Q_Origem(&Banco())
    , Q_Destino(&Banco())
    , ds_Origem(&Q_Origem)
    , ds_Destino(&Q_Destino)
    , Q_Item_Pedido_Destino(&Banco())
{
    setObjectName(QStringLiteral("F_ExportacaoProdutosExpedidos"));
    setWindowTitle(QStringLiteral("Exportação de Produtos Expedidos"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    BordaRedimensionavel(this, true);

    auto* linha = new QHBoxLayout(Panel_Client);
    // Builds a titled box holding one panel, stores the panel in the member passed by reference
    // and returns the panel's grid layout for the caller to fill. Both boxes get stretch 1 and so
    // share the width equally.
    const auto grupo = [this, linha](const QString& titulo, QWidget*& painel, const QString& nomePainel) {
        auto* caixa = new QGroupBox(titulo, Panel_Client);
        painel = ui::create<QWidget>(caixa, nomePainel);
        (new QVBoxLayout(caixa))->addWidget(painel);
        linha->addWidget(caixa, 1);
        return new QGridLayout(painel);
    };
    QGridLayout* origem = grupo(QStringLiteral(" Origem "), Panel3, QStringLiteral("Panel3"));
    Panel5 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel5"));
    // Only the origin box is in the row at this point, so index 1 puts the buttons to its right,
    // and the destination box added next lands after them. Panel5 gets no stretch, which leaves
    // the spare width to the two boxes.
    linha->insertWidget(1, Panel5);
    QGridLayout* destino = grupo(QStringLiteral(" Destino "), Panel4, QStringLiteral("Panel4"));

    // Lays out the order row and the item row of one side and hands the created controls back
    // through the reference parameters. The names list must hold six entries in this order: order
    // field, its button, its label, item field, its button, its label. They are read by index, so
    // a swapped entry would give a control the wrong object name.
    const auto monta = [](QWidget* painel, QGridLayout* grade, TNumEdit*& pedido, QToolButton*& psqPedido,
                          QLabel*& lblPedido, TNumEdit*& item, QToolButton*& psqItem, QLabel*& lblItem,
                          const QStringList& nomes) {
        grade->addWidget(new QLabel(QStringLiteral("Pedido"), painel), 0, 0);
        pedido = CampoNumerico(painel, nomes[0]);
        grade->addWidget(pedido, 0, 1);
        psqPedido = BotaoPesquisa(painel, nomes[1], pedido);
        grade->addWidget(psqPedido, 0, 2);
        lblPedido = ui::create<QLabel>(painel, nomes[2]);
        lblPedido->setText(QStringLiteral("-"));
        grade->addWidget(lblPedido, 0, 3);
        grade->addWidget(new QLabel(QStringLiteral("Item"), painel), 1, 0);
        item = CampoNumerico(painel, nomes[3]);
        grade->addWidget(item, 1, 1);
        psqItem = BotaoPesquisa(painel, nomes[4], item);
        grade->addWidget(psqItem, 1, 2);
        lblItem = ui::create<QLabel>(painel, nomes[5]);
        lblItem->setText(QStringLiteral("<Todos>"));
        grade->addWidget(lblItem, 1, 3);
        grade->setColumnStretch(3, 1);
    };
    monta(Panel3, origem, nedtPedOrigem, btnPsqPedOrigem, lblPedidoOrigem, Edt_ItemOrigem, b_item_origem,
          lb_ItemOrigem,
          {QStringLiteral("nedtPedOrigem"), QStringLiteral("btnPsqPedOrigem"),
           QStringLiteral("lblPedidoOrigem"), QStringLiteral("Edt_ItemOrigem"),
           QStringLiteral("b_item_origem"), QStringLiteral("lb_ItemOrigem")});
    monta(Panel4, destino, nedtPedDestino, btnPsqPedDestino, lblPedidoDestino, Edt_ItemDestino,
          b_item_destino, Lb_ItemDestino,
          {QStringLiteral("nedtPedDestino"), QStringLiteral("btnPsqPedDestino"),
           QStringLiteral("lblPedidoDestino"), QStringLiteral("Edt_ItemDestino"),
           QStringLiteral("b_item_destino"), QStringLiteral("Lb_ItemDestino")});
    cxGridOrigem = GradeCaixas(Panel3, QStringLiteral("cxGridOrigem"), ds_Origem);
    // Row 2 lies below the order and item rows, and the span of 4 covers the columns for caption,
    // field, button and description.
    origem->addWidget(cxGridOrigem, 2, 0, 1, 4);
    cxGridDestino = GradeCaixas(Panel4, QStringLiteral("cxGridDestino"), ds_Destino);
    destino->addWidget(cxGridDestino, 2, 0, 1, 4);

    auto* meio = new QVBoxLayout(Panel5);
    meio->addStretch();
    btnOrigemDestino = BotaoMove(Panel5, QStringLiteral("btnOrigemDestino"), QStringLiteral(">"),
                                 QStringLiteral("Insere o registro selecionado"));
    btnOrigemDestinoTodos = BotaoMove(Panel5, QStringLiteral("btnOrigemDestinoTodos"), QStringLiteral(">>"),
                                      QStringLiteral("Insere todos registros"));
    btnDestinoOrigem = BotaoMove(Panel5, QStringLiteral("btnDestinoOrigem"), QStringLiteral("<"),
                                 QStringLiteral("Retorna o registro selecionado"));
    btnDestinoOrigemTodos = BotaoMove(Panel5, QStringLiteral("btnDestinoOrigemTodos"), QStringLiteral("<<"),
                                      QStringLiteral("Retorna todos registros"));
    for (QPushButton* b : {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos})
        meio->addWidget(b);
    meio->addStretch();

    using Self = TF_ExportacaoProdutosExpedidos;
    const auto liga = [this](QObject* controle, void (Self::*handler)(QObject*)) {
        LigaClique(controle, [this, handler](QObject* s) { (this->*handler)(s); });
    };
    liga(btnOrigemDestino, &Self::btnOrigemDestinoClick);
    liga(btnOrigemDestinoTodos, &Self::btnOrigemDestinoTodosClick);
    liga(btnDestinoOrigem, &Self::btnDestinoOrigemClick);
    liga(btnDestinoOrigemTodos, &Self::btnDestinoOrigemTodosClick);
    liga(btnPsqPedOrigem, &Self::btnPsqPedOrigemClick);
    liga(btnPsqPedDestino, &Self::btnPsqPedDestinoClick);
    liga(b_item_origem, &Self::b_item_origemClick);
    liga(b_item_destino, &Self::b_item_destinoClick);
    // The exit handlers are what load an order or item, so typing a number changes nothing until
    // the field is left. Code that sets a value itself has to call the handler as well.
    const auto saida = [this](QObject* controle, void (Self::*handler)(QObject*)) {
        ui::events(controle).OnExit = [this, handler](QObject* s) { (this->*handler)(s); };
    };
    saida(nedtPedOrigem, &Self::nedtPedOrigemExit);
    saida(nedtPedDestino, &Self::nedtPedDestinoExit);
    saida(Edt_ItemOrigem, &Self::Edt_ItemOrigemExit);
    saida(Edt_ItemDestino, &Self::Edt_ItemDestinoExit);
    // Both queries report to the same routine because each button depends on the state of both
    // sides. A new event that changes either query's rows or open state must lead there too.
    for (db::Query* q : {&Q_Origem, &Q_Destino}) {
        q->AfterOpen = [this](db::Dataset&) { HabilitaBotoes(); };
        q->AfterScroll = [this](db::Dataset&) { HabilitaBotoes(); };
        q->AfterClose = [this](db::Dataset&) { HabilitaBotoes(); };
    }
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, ui::CloseAction& a) { FormClose(s, a); };
    // FormCreate
    vSimilarComposicao = true;
    vDesfazerTransferenciaPedido = false;
    executandoCancelamentoNFe = false;
    vFinalizadaTransferencia = false;
    nTodos = 0;
}

TF_ExportacaoProdutosExpedidos::~TF_ExportacaoProdutosExpedidos()
{
    // The grids go with the widgets, after the data sources they show.
    cxGridOrigem->setDataSource(nullptr);
    cxGridDestino->setDataSource(nullptr);
    // The queries are destroyed after this body, one after the other. A callback fired by one of
    // them then would enter HabilitaBotoes, which reads both queries, when the other may already
    // be gone.
    for (db::Query* q : {&Q_Origem, &Q_Destino}) {
        q->AfterOpen = nullptr;
        q->AfterScroll = nullptr;
        q->AfterClose = nullptr;
    }
}

// Collects what the shared load routines need for the origin. The values are positional and must
// follow the field order of Lado. Link, item sequence and last order number are passed as
// addresses, so the routines update the form's own members even though the Lado itself is a
// temporary.
TF_ExportacaoProdutosExpedidos::Lado TF_ExportacaoProdutosExpedidos::ladoOrigem()
{
    return {true,      nedtPedOrigem,      Edt_ItemOrigem,        lblPedidoOrigem,    lb_ItemOrigem,
            &Q_Origem, &link_PedidoOrigem, &nSeqItemPedidoOrigem, &pedidoOrigemAntigo};
}

TF_ExportacaoProdutosExpedidos::Lado TF_ExportacaoProdutosExpedidos::ladoDestino()
{
    return {false,      nedtPedDestino,      Edt_ItemDestino,        lblPedidoDestino,    Lb_ItemDestino,
            &Q_Destino, &link_PedidoDestino, &nSeqItemPedidoDestino, &pedidoDestinoAntigo};
}

// Entry point for a transfer between two known orders; if either number is 0, it does nothing. The
// mode is decided before the form appears because FormShow acts on it: an origin with a composite
// or similar product gives manual mode, any other is transferred automatically.
void TF_ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double AOrigem, double ADestino)
{
    if (AOrigem == 0 || ADestino == 0)
        return;
    executandoCancelamentoNFe = true;
    vSimilarComposicao = false;
    nedtPedOrigem->SetValue(AOrigem);
    nedtPedDestino->SetValue(ADestino);
    Edt_ItemOrigem->SetValue(0);
    Edt_ItemDestino->SetValue(0);
    vSimilarComposicao = PedidoComposto(AOrigem, false) || PedidoSimilar(AOrigem, false);
    // The undo call sets the flag beforehand and runs FormShow itself, so no dialog may open here.
    if (!vDesfazerTransferenciaPedido)
        ShowModal();
}

// Returns true when the undo went through or there was nothing to do, which includes an order
// number of 0. It returns false only when a composite or similar origin still has boxes under the
// destination order. A refusal in the load routines aborts the call, so the caller then gets no
// result.
bool TF_ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino)
{
    if (AOrigem == 0 || ADestino == 0)
        return true;
    vDesfazerTransferenciaPedido = true;
    executandoCancelamentoNFe = true;
    vSimilarComposicao = false;
    SetarPedidoOrigemDestino(AOrigem, ADestino);
    // An earlier FormShow may have left these fields disabled, and the form can be used more than
    // once.
    for (TNumEdit* campo : {nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino})
        campo->setEnabled(true);
    nedtPedOrigem->SetValue(AOrigem);
    nedtPedDestino->SetValue(ADestino);
    Edt_ItemOrigem->SetValue(0);
    Edt_ItemDestino->SetValue(0);
    // Called directly since the form is not shown. It loads both orders and then stops at the undo
    // flag, before the automatic part that would move boxes forward again.
    FormShow(this);
    if (vSimilarComposicao) {
        // Orders with composite or similar products are not returned in bulk, so this branch moves
        // nothing and only counts the boxes still linked to the destination's items. With 3 left
        // the user is told and the result is false; with 0 it is true.
        db::Query caixas(&Banco());
        caixas.SQL.SetText(
            QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.ITEM_PEDIDO_LOTE l, KORDA_VEN.ITEM_PEDIDO i\n"
                           " WHERE i.sequencial_item_pedido = l.sequencial_item_pedido\n"
                           "   AND i.sequencial_pedido = :sequencial_pedido"));
        caixas.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(ADestino);
        caixas.Open();
        if (caixas.Fields(0).AsInteger() > 0) {
            ui::MessageDlg(
                QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da "
                               "expedição pra serem transferidos para o Pedido de Destino! Por favor, "
                               "clique novamente em \"Transferência Expedição\" de todos os Pedidos "
                               "de Destino"),
                ui::mtError, ui::mbOK);
            return false;
        }
        return true;
    }
    Edt_ItemOrigem->setEnabled(true);
    // Item 0 opens the boxes of all items. Both sides have to be open before the bulk return
    // below, as the return buttons also require.
    Edt_ItemOrigemExit(Edt_ItemOrigem);
    Edt_ItemDestino->setEnabled(true);
    Edt_ItemDestinoExit(Edt_ItemDestino);
    btnDestinoOrigemTodos->setEnabled(true);
    btnDestinoOrigemTodosClick(btnDestinoOrigemTodos);
    return true;
}

// Loads the preset orders, origin first, and locks their fields. It then either stops for an undo,
// moves everything in automatic mode, or hands the controls to the user.
void TF_ExportacaoProdutosExpedidos::FormShow(QObject*)
{
    for (QPushButton* b : {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos})
        b->setEnabled(false);
    if (nedtPedOrigem->Value() != 0) {
        nedtPedOrigemExit(nedtPedOrigem);
        nedtPedOrigem->setEnabled(false);
    }
    if (nedtPedDestino->Value() != 0) {
        nedtPedDestinoExit(nedtPedDestino);
        nedtPedDestino->setEnabled(false);
    }
    if (vDesfazerTransferenciaPedido)
        return;
    // The order of steps matters: the origin's boxes are opened, the bulk move runs if there are
    // any, and only then is the destination read, so its query runs after the move.
    if (!vSimilarComposicao) {
        Edt_ItemOrigem->setEnabled(true);
        Edt_ItemOrigem->SetValue(0);
        Edt_ItemOrigemExit(Edt_ItemOrigem);
        btnOrigemDestinoTodos->setEnabled(true);
        if (Q_Origem.Active() && !Q_Origem.IsEmpty())
            btnOrigemDestinoTodosClick(btnOrigemDestinoTodos);
        Edt_ItemDestino->setEnabled(true);
        Edt_ItemDestino->SetValue(0);
        Edt_ItemDestinoExit(Edt_ItemDestino);
    }
    // In manual mode this also unlocks the order fields disabled above. In automatic mode it locks
    // the controls, and since Qt disables the children of a disabled widget, turning off Panel5
    // covers btnOrigemDestino too, although it is not in the list. The constructor starts with
    // vSimilarComposicao true, so a form opened without preset orders is manual.
    const bool manual = vSimilarComposicao;
    for (QWidget* w : std::initializer_list<QWidget*>{
             nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino, Panel4, Panel3, Panel5,
             btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos, b_item_origem, b_item_destino})
        w->setEnabled(manual);
    btnPsqPedOrigem->setEnabled(false);
    btnPsqPedDestino->setEnabled(false);
}

// Decides whether the transfer is complete, meaning the origin has no boxes left. The flag is
// cleared first, so closing without an origin order counts as not finished.
void TF_ExportacaoProdutosExpedidos::FormClose(QObject*, ui::CloseAction&)
{
    vFinalizadaTransferencia = false;
    if (nedtPedOrigem->Value() == 0)
        return;
    // CarregaItem refuses item 0 for composite and similar orders, so the origin is checked
    // product by product through the item field. An order without items starts as false and is not
    // finished.
    if (vSimilarComposicao) {
        db::Query produtos(&Banco());
        produtos.SQL.SetText(
            QStringLiteral("SELECT pr.codigo_produto FROM KORDA_VEN.ITEM_PEDIDO i, KORDA_VEN.PRODUTO pr\n"
                           " WHERE pr.sequencial_produto = i.sequencial_produto\n"
                           "   AND i.sequencial_pedido = :sequencial_pedido\n"
                           " ORDER BY i.sequencial_item_pedido"));
        produtos.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(nedtPedOrigem->Value());
        produtos.Open();
        vFinalizadaTransferencia = !produtos.IsEmpty();
        for (; !produtos.Eof(); produtos.Next()) {
            Edt_ItemOrigem->SetValue(produtos.Fields(0).AsFloat());
            Edt_ItemOrigemExit(Edt_ItemOrigem);
            // Once false, the flag stays false for the rest of the loop. With products 10, 20 and
            // 30 and boxes left only for 20, it goes true, false, false.
            if (vFinalizadaTransferencia)
                vFinalizadaTransferencia = Q_Origem.Active() && Q_Origem.IsEmpty();
        }
        return;
    }
    Edt_ItemOrigem->SetValue(0);
    // Opens the boxes directly instead of going through CarregaItem, which could refuse and abort
    // the closing. The link set by CarregaPedido tells which of the two sources holds the order.
    AbreCaixas(ladoOrigem(), link_PedidoOrigem == u"REMOTO");
    vFinalizadaTransferencia = Q_Origem.IsEmpty();
}

void TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit(QObject*)
{
    CarregaPedido(ladoOrigem());
}

void TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit(QObject*)
{
    CarregaPedido(ladoDestino());
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit(QObject*)
{
    CarregaItem(ladoOrigem());
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit(QObject*)
{
    CarregaItem(ladoDestino());
}

// Checks the order typed on one side and records where it was found. The number is stored in
// antigo only at the end, so a refused one is looked up again the next time the field is left,
// while an accepted one is not queried twice.
void TF_ExportacaoProdutosExpedidos::CarregaPedido(const Lado& lado)
{
    const double valor = lado.pedido->Value();
    if (valor != 0 && valor != *lado.antigo) {
        // The boxes shown belong to the previous order, so they are closed before the search; if
        // the search fails, none of them stay on screen under the new number.
        lado.caixas->Close();
        lado.link->clear();
        // The local source is tried first and the remote one only if it has no match, so an order
        // present in both counts as local. An empty link after the loop means neither had it.
        for (const bool remoto : {false, true}) {
            db::Query busca(&Banco());
            busca.SQL.SetText(ExportacaoSQL::BuscaPedido(remoto, !lado.origem));
            busca.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(valor);
            busca.Open();
            if (!busca.IsEmpty()) {
                lado.lblPedido->setText(busca.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString());
                *lado.link = remoto ? QStringLiteral("REMOTO") : QStringLiteral("LOCAL");
                break;
            }
        }
        if (lado.link->isEmpty()) {
            lado.lblPedido->clear();
            Recusa(lado.pedido, lado.origem
                                    ? QStringLiteral("Pedido Inexistente ou já Faturado!")
                                    : QStringLiteral("Pedido Inexistente, Cancelado ou já Faturado!"));
        }
    } else if (valor == 0) {
        lado.lblPedido->setText(QStringLiteral("-"));
    }
    // The test for 0 keeps two empty order fields from being refused as the same order.
    if (!lado.origem && valor != 0 && valor == nedtPedOrigem->Value())
        Recusa(lado.pedido, QStringLiteral("Pedido de Origem e Destino iguais, verifique!"));
    *lado.antigo = valor;
}

// Resolves the product code of one side and opens the matching boxes. Without an order there is
// nothing to search, so it returns at once. Code 0 stands for all items.
void TF_ExportacaoProdutosExpedidos::CarregaItem(const Lado& lado)
{
    const double pedido = lado.pedido->Value();
    if (pedido == 0)
        return;
    const double codigo = lado.item->Value();
    bool remoto = false;
    db::Query busca(&Banco());
    // Runs at most twice, first local and then remote. A remote miss ends in Recusa, which does
    // not return, so after the loop busca has a row and remoto tells where it came from.
    for (;;) {
        busca.Close();
        busca.SQL.SetText(ExportacaoSQL::BuscaItem(remoto, !lado.origem));
        busca.ParamByName(QStringLiteral("codigo_produto")).SetAsInteger(qint64(codigo));
        busca.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(pedido);
        busca.Open();
        if (!busca.IsEmpty())
            break;
        if (remoto) {
            lado.lblItem->clear();
            Recusa(lado.item, QStringLiteral("Item Pedido inexistente!"));
        }
        remoto = true;
    }
    if (codigo != 0) {
        lado.lblItem->setText(busca.FieldByName(QStringLiteral("DESCRICAO")).AsString());
        *lado.seqItem = busca.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).AsFloat();
    } else {
        // Taking all items at once is refused for an origin with composite or similar products,
        // and this happens before AbreCaixas, so their boxes are never listed together. The
        // destination has no such limit.
        if (lado.origem) {
            if (PedidoComposto(pedido, remoto)) {
                lado.lblItem->clear();
                Recusa(lado.item,
                       QStringLiteral("O Pedido Origem possui itens com produto composto! É necessário "
                                      "transferir item a item!"));
            }
            if (PedidoSimilar(pedido, remoto)) {
                lado.lblItem->clear();
                Recusa(lado.item,
                       QStringLiteral("O Pedido Origem possui itens com produto similar! É necessário "
                                      "transferir item a item!"));
            }
        }
        lado.lblItem->setText(QStringLiteral("<Todos>"));
        *lado.seqItem = 0;
    }
    AbreCaixas(lado, remoto);
    // Leads the user on to the next field. In FormShow the destination order is usually locked by
    // then, and the test for enabled leaves the focus alone.
    if (lado.origem && isVisible() && nedtPedDestino->isEnabled())
        nedtPedDestino->setFocus();
}

// Opens the boxes for the side's order and item as they stand in the fields, without checking
// either; callers do that first. An item value of 0 is passed on as the product code for all
// items.
void TF_ExportacaoProdutosExpedidos::AbreCaixas(const Lado& lado, bool remoto)
{
    lado.caixas->Close();
    lado.caixas->SQL.SetText(ExportacaoSQL::Pedido(remoto));
    lado.caixas->ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(lado.pedido->Value());
    lado.caixas->ParamByName(QStringLiteral("codigo_produto")).SetAsInteger(qint64(lado.item->Value()));
    lado.caixas->Open();
    // The format is set again after each opening, and the lookup by name allows for a result
    // without this column.
    if (db::Field* peso = lado.caixas->FindField(QStringLiteral("PESO")))
        peso->DisplayFormat = QStringLiteral("##,###,##0.0");
}

// Composite: any item of the order whose product ships as its composition,
// or as a virtual composition; every item counts, not the first one found.
bool TF_ExportacaoProdutosExpedidos::PedidoComposto(double pedido, bool remoto)
{
    db::Query q(&Banco());
    q.SQL.SetText(ExportacaoSQL::VerificaComposto(remoto));
    q.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(pedido);
    q.Open();
    for (; !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsInteger() == 1 ||
            q.FieldByName(QStringLiteral("COMPOSICAO_VIRTUAL")).AsInteger() == 1)
            return true;
    return false;
}

// Any row is enough, as the query itself does the selection; PedidoComposto, by contrast, has to
// look at flags in each row.
bool TF_ExportacaoProdutosExpedidos::PedidoSimilar(double pedido, bool remoto)
{
    db::Query q(&Banco());
    q.SQL.SetText(ExportacaoSQL::VerificaSimilar(remoto));
    q.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(pedido);
    q.Open();
    return !q.IsEmpty();
}

// A move needs rows on its own side and an open query on the other. With 5 boxes in the origin and
// an open but empty destination, only the two forward buttons are enabled; if either query is
// closed, all four are off.
void TF_ExportacaoProdutosExpedidos::HabilitaBotoes()
{
    const bool origem = Q_Origem.Active() && !Q_Origem.IsEmpty() && Q_Destino.Active();
    const bool destino = Q_Destino.Active() && !Q_Destino.IsEmpty() && Q_Origem.Active();
    btnOrigemDestino->setEnabled(origem);
    btnOrigemDestinoTodos->setEnabled(origem);
    btnDestinoOrigem->setEnabled(destino);
    btnDestinoOrigemTodos->setEnabled(destino);
}

// Puts the chosen value in the field and calls its exit handler, so a picked number goes through
// the same checks as a typed one. If nothing is chosen, the field and the loaded data stay as they
// were.
void TF_ExportacaoProdutosExpedidos::Pesquisa(TNumEdit* campo, const QString& sql,
                                              void (TF_ExportacaoProdutosExpedidos::*saida)(QObject*))
{
    if (!F_PesquisaGlobal2)
        return;
    const rtl::Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, 1, 4, pgWordSearch);
    if (escolhido.isNull())
        return;
    campo->SetValue(escolhido.toFloat());
    (this->*saida)(campo);
}

void TF_ExportacaoProdutosExpedidos::btnPsqPedOrigemClick(QObject*)
{
    Pesquisa(nedtPedOrigem, ExportacaoSQL::PesquisaPedidoOrigem(),
             &TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit);
}

void TF_ExportacaoProdutosExpedidos::btnPsqPedDestinoClick(QObject*)
{
    Pesquisa(nedtPedDestino, ExportacaoSQL::PesquisaPedidoDestino(),
             &TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit);
}

void TF_ExportacaoProdutosExpedidos::b_item_origemClick(QObject*)
{
    // Both item searches use the same key, so the clause is emptied before this order's number
    // goes in; otherwise an order from an earlier search could widen the list.
    LimpaClausulaIn(ExportacaoSQL::kChavePesquisa);
    InsereClausulaIn(ExportacaoSQL::kChavePesquisa, rtl::Variant(nedtPedOrigem->Value()));
    Pesquisa(Edt_ItemOrigem, ExportacaoSQL::PesquisaItem(),
             &TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit);
}

void TF_ExportacaoProdutosExpedidos::b_item_destinoClick(QObject*)
{
    LimpaClausulaIn(ExportacaoSQL::kChavePesquisa);
    InsereClausulaIn(ExportacaoSQL::kChavePesquisa, rtl::Variant(nedtPedDestino->Value()));
    Pesquisa(Edt_ItemDestino, ExportacaoSQL::PesquisaItem(),
             &TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit);
}
