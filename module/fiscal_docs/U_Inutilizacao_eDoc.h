#pragma once

#include "module/framework/C_DetailGrid5.h"

#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DataGrid;
}

// Kind of the next voiding dialog: 1 NFS-e, anything else NF-e (module-wide).
void setarTipoInutilizacao(double pnota_servico_eletronica);
double TipoInutilizacao();
// The last voiding's protocol and reply text (module-wide).
void setarProtocolo(const QString& protocolo);
void setarRetorno(const QString& retorno);
const QString& UltimoProtocoloInutilizacao();
const QString& UltimoRetornoInutilizacao();

// "Inutilização": voids a range of NF-e or NFS-e numbers of the current
// company, through the document-manager service (always for NFS-e; for
// NF-e when the company's MENSAGEIRO is "M") or the in-process NF-e
// component, and records the voided range with its protocol. The history
// lists the company's voided ranges, newest first.
class TF_Inutilizacao_eDoc : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_Inutilizacao_eDoc(QWidget* AOwner = nullptr);
    ~TF_Inutilizacao_eDoc() override;

    QLineEdit* Edt_Serie = nullptr;
    QLineEdit* Edt_FaixaInicial = nullptr;
    QLineEdit* Edt_FaixaFinal = nullptr;
    QPlainTextEdit* Memo_Motivo = nullptr;
    QComboBox* cbOperacao = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    db::Query& Q_Historico() { return *_Q_Historico; }

    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void inutiliza();
    void enviarInutilizacao(const QString& numeroInicial, const QString& numeroFinal, int empresa,
                            const QString& serie, const QString& justificativa);
    void validaException(const QString& retorno);
    void validaRetornoInutilizacao(const QString& retorno);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NovaLinha();
    void AtualizaHistorico();
    // Inserts the row being entered with the protocol (and the authority's
    // reply when given) in one transaction.
    void GravaLinha(const QString& protocolo, const QString* xml);

    std::unique_ptr<db::Query> _Q_Historico;
    std::unique_ptr<db::DataSource> _DS_Historico;
    double _idInutilizacao = 0;
    int _empresa = 0;
};
