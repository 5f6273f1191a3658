#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class TNumEdit;
namespace ui {
class DataGrid;
}

// "Exportação de Produtos Expedidos": moves the shipped boxes
// (KORDA_VEN.ITEM_PEDIDO_LOTE) of an origin sales order to the items of a
// destination order that take their product, within this database or
// between it and the master (the link MASTER); marks the receiving items
// shipped and has them recomputed, and keeps one control record per box
// moved away from its order (KORDA_VEN.CONTROLE_ETIQUETA).
//
// The cancellation dialog of outgoing documents is its user: it shows it
// with SetarPedidoOrigemDestino to make a transfer (everything at once when
// the origin order has neither composite nor similar products, item by item
// by the user otherwise) and runs DesfazerTransferenciaPedidoOrigemDestino
// without showing it to move everything back.
class TF_ExportacaoProdutosExpedidos : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_ExportacaoProdutosExpedidos(QWidget* AOwner = nullptr);
    ~TF_ExportacaoProdutosExpedidos() override;

    QWidget* Panel3 = nullptr; // origin
    QWidget* Panel4 = nullptr; // destination
    QWidget* Panel5 = nullptr; // the move buttons
    TNumEdit* nedtPedOrigem = nullptr;
    QToolButton* btnPsqPedOrigem = nullptr;
    QLabel* lblPedidoOrigem = nullptr;
    TNumEdit* Edt_ItemOrigem = nullptr;
    QToolButton* b_item_origem = nullptr;
    QLabel* lb_ItemOrigem = nullptr;
    ui::DataGrid* cxGridOrigem = nullptr;
    TNumEdit* nedtPedDestino = nullptr;
    QToolButton* btnPsqPedDestino = nullptr;
    QLabel* lblPedidoDestino = nullptr;
    TNumEdit* Edt_ItemDestino = nullptr;
    QToolButton* b_item_destino = nullptr;
    QLabel* Lb_ItemDestino = nullptr;
    ui::DataGrid* cxGridDestino = nullptr;
    QPushButton* btnOrigemDestino = nullptr;
    QPushButton* btnOrigemDestinoTodos = nullptr;
    QPushButton* btnDestinoOrigem = nullptr;
    QPushButton* btnDestinoOrigemTodos = nullptr;

    db::Query Q_Origem;
    db::Query Q_Destino;
    db::DataSource ds_Origem;
    db::DataSource ds_Destino;
    db::Query Q_Item_Pedido_Destino;

    bool executandoCancelamentoNFe = false;
    bool vFinalizadaTransferencia = false;

    void SetarPedidoOrigemDestino(double AOrigem, double ADestino);
    bool DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino);

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, ui::CloseAction& Action);
    void nedtPedOrigemExit(QObject* Sender);
    void nedtPedDestinoExit(QObject* Sender);
    void Edt_ItemOrigemExit(QObject* Sender);
    void Edt_ItemDestinoExit(QObject* Sender);
    void btnPsqPedOrigemClick(QObject* Sender);
    void btnPsqPedDestinoClick(QObject* Sender);
    void b_item_origemClick(QObject* Sender);
    void b_item_destinoClick(QObject* Sender);
    void btnOrigemDestinoClick(QObject* Sender);
    void btnOrigemDestinoTodosClick(QObject* Sender);
    void btnDestinoOrigemClick(QObject* Sender);
    void btnDestinoOrigemTodosClick(QObject* Sender);
    void HabilitaBotoes();

    // Where each order lives ("LOCAL" or "REMOTO") and whether the origin
    // order holds composite or similar products (manual mode).
    QString linkPedidoOrigem() const { return link_PedidoOrigem; }
    QString linkPedidoDestino() const { return link_PedidoDestino; }
    bool similarComposicao() const { return vSimilarComposicao; }

private:
    // One side's controls, box query and state.
    struct Lado {
        bool origem;
        TNumEdit* pedido;
        TNumEdit* item;
        QLabel* lblPedido;
        QLabel* lblItem;
        db::Query* caixas;
        QString* link;
        double* seqItem;
        double* antigo;
    };
    Lado ladoOrigem();
    Lado ladoDestino();
    void CarregaPedido(const Lado& lado);
    void CarregaItem(const Lado& lado);
    void AbreCaixas(const Lado& lado, bool remoto);
    bool PedidoComposto(double pedido, bool remoto);
    bool PedidoSimilar(double pedido, bool remoto);
    void TransfereCaixas(ui::DataGrid& envio, ui::DataGrid& recebe, double pedidoEnvio, double pedidoRecebe,
                         double itemRecebe, const QString& tipoEnvio, const QString& tipoRecebe, bool todos);
    void MoveCaixas(db::Query& envio, const std::vector<int>& linhas, double pedidoEnvio, double pedidoRecebe,
                    double itemRecebe, const QString& tipoEnvio, const QString& tipoRecebe,
                    QString& relatorio);
    void GravaControles(db::Query& envio, const std::vector<int>& linhas, double pedidoEnvio,
                        double pedidoRecebe);
    void ExcluiControleEtiqueta(const QString& caixa, double pedidoEnvio, double pedidoRecebe);
    void Pesquisa(TNumEdit* campo, const QString& sql,
                  void (TF_ExportacaoProdutosExpedidos::*saida)(QObject*));

    double pedidoOrigemAntigo = 0;
    double pedidoDestinoAntigo = 0;
    QString link_PedidoOrigem;
    QString link_PedidoDestino;
    double nSeqItemPedidoOrigem = 0;
    double nSeqItemPedidoDestino = 0;
    double nTodos = 0;
    bool vSimilarComposicao = true;
    bool vDesfazerTransferenciaPedido = false;
};

extern TF_ExportacaoProdutosExpedidos* F_ExportacaoProdutosExpedidos;
