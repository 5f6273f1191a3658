#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Variant.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QLineEdit;
class QToolButton;
namespace db {
class Field;
class Query;
} // namespace db
namespace ui {
class DataGrid;
}

// "Cancelamento": what the e-document managers ask before cancelling the
// outgoing documents selected in them. Always the justification; for
// invoices of load manifests whose orders were loaded with the barcode
// reader also the motive: "Desistência da Venda" (with a closed physical
// reception of the returned goods when the company demands one) or "Novo
// Faturamento" (a destination order of the same manifest, to which the
// shipped boxes are transferred before the cancellation may proceed). One
// document is answered in the fields, several row by row in the list.
//
// The body both dialogs share. What differs between them (where the
// selection and the sales parameters come from, whether the manifest tab is
// shown, how the answers go back, what "&Sair" does) is the seam below.
class TF_eDocCancelamentoCorpo : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_eDocCancelamentoCorpo(QWidget* AOwner = nullptr);
    ~TF_eDocCancelamentoCorpo() override;

    QToolButton* SpeedButton3 = nullptr; // "&Sair" (B_Sair is "&OK")
    QWidget* pnlJustificativa = nullptr;
    QPlainTextEdit* MemoJustificativaCancelamento = nullptr;
    QWidget* pnlMotivoCancelamento = nullptr;
    QRadioButton* rdbDesistenciaVenda = nullptr;
    QRadioButton* rdbNovoFaturamento = nullptr;
    QWidget* pnlRecepcaoFisica = nullptr;
    QLineEdit* edtRecepcaoFisica = nullptr;
    QToolButton* spBtnPesquisaRecepFisica = nullptr;
    QWidget* pnlPedidoDestino = nullptr;
    QLineEdit* edtPedidoDestino = nullptr;
    QToolButton* spBtnPesquisaPedidoDestino = nullptr;
    QPushButton* btnTranferenciaExpedicao = nullptr;
    QWidget* pnlRealizouTransferencia = nullptr;
    QCheckBox* ckbRealizaTransferencia = nullptr;
    QWidget* pnlDocumentosItensLeitor = nullptr;
    ui::DataGrid* cxGrid2Level1NotasFat = nullptr;
    db::DataSource dtsDocumentosComLeitor;

    int imprime = 0; // reprint request, set by the caller before showing

    // Read by the manager in its cancellation loop (the dialog stays alive).
    bool vVariosDocumentosComLeitor = false;
    QString vMotivoCancelamento;
    int vRecepcaoFisica = 0;
    int vPedidoDestino = 0;

    void validaReimpressao(const QString& tipo);

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, ui::CloseAction& Action);
    void rdbDesistenciaVendaClick(QObject* Sender);
    void rdbNovoFaturamentoClick(QObject* Sender);
    void edtRecepcaoFisicaExit(QObject* Sender);
    void edtPedidoDestinoExit(QObject* Sender);
    void spBtnPesquisaRecepFisicaClick(QObject* Sender);
    void spBtnPesquisaPedidoDestinoClick(QObject* Sender);
    void btnTranferenciaExpedicaoClick(QObject* Sender);
    void dtsDocumentosComLeitorDataChange(db::DataSource& Sender, db::Field* Field);
    void cxGrid2Level1NotasFatRecepcaoFisicaPropertiesButtonClick(QObject* Sender);
    void cxGrid2Level1NotasFatPedidoDestinoPropertiesButtonClick(QObject* Sender);
    void cxGrid2Level1NotasFatbotaoTranferenciaExpedicaoPropertiesButtonClick(QObject* Sender);
    // Key is a Qt key; an Enter it handles is consumed (set to 0).
    void cxGrid2Level1NotasFatEditKeyDown(QObject* Sender, int& Key);
    void SpeedButton3Click(QObject* Sender); // confirmation
    void B_SairClick(QObject* Sender) override;
    void Sair1Click(QObject* Sender) override;

    // The checks of the reception and the destination order, and the lookups.
    void ValidarRecepcaoFisica();
    bool ValidaPedido(double vOrigem, double vDestino, double vOldDestino);
    void ValidaPedidoDestino();
    bool validaJustificativa(const QString& texto);
    QString SQLPesquisaRecepcaoFisica();
    QString SQLPesquisaPedidoDestino();

protected:
    // The seam.
    virtual db::Query* Selecao() const = 0;
    virtual db::Query* ParametrosVendas() const = 0;
    virtual bool ContextoFaturamento() const = 0;
    // The answers on confirmation (reprint answer given).
    virtual void EntregaConfirmacao(int reimprime) = 0;

    void AtualizaRetornoCancelamento();
    void RemoveFiltroSelecao();
    bool confirmado() const { return vConfirma; }

private:
    void VerificaItensLeitor();
    void LimpaDocumentosSelecionados();
    void CarregaParametrosCancelamento();
    void AjustaMotivo();
    void AjustaTransferencia();
    void MostraPainelLista(bool shown);
    bool VerificaTransferenciaConcluida();
    bool DesfazTransferencia();
    bool DesfazTransferenciaPedido(double destino, double origem);
    bool Transfere(double origem, double destino);
    void PesquisaRecepcaoLinha();
    void PesquisaPedidoLinha(int colunaPadrao);
    void EscreveLinha(const QString& campo, const rtl::Variant& valor);
    double RecepcaoEmVigor() const;
    double PedidoEmVigor() const;
    void LimpaPedidoRecusado();
    bool SelecaoAberta() const;
    bool DestinoPodeFocar() const;
    int ColunaGrade(const QString& campo) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool vExistePedidoItensLeitor = false;
    int vQtdNfeSelecComLeitor = 0;
    bool vNotaFaturamento = false;
    bool vExigeRecepcaoFisicaDesistencia = false;
    bool vRecepcaoAutomatica = false;
    bool vConfirma = false;
    double oldPedido = 0;
    double newPedido = 0;
    rtl::Variant m_destinoAntesEdicao; // the row's destination before the edit in the list
};
