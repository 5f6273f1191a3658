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

// The issuer found for the chosen company at the last opening (module-wide; 0: none).
double EmitenteDefaultInutilizacaoCTe();
// Why CT-e numbers are no longer voided at the fiscal authority.
QString MensagemInutilizacaoCTeDesativada();

// "Inutilização CTe": voids a range of CT-e numbers of a carrier that
// issues CT-e, for a company of the user's, through the document-manager
// service only, and records it with its protocol. The history lists the
// issuer's voided ranges, newest first.
class TF_Inutilizacao_CTe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_Inutilizacao_CTe(QWidget* AOwner = nullptr);
    ~TF_Inutilizacao_CTe() override;

    QComboBox* DBLookupComboBox1 = nullptr; // the company
    QLineEdit* edtEmitente = nullptr;
    QToolButton* sbEmitente = nullptr;
    QLabel* lblNomeEmitente = nullptr;
    QLineEdit* Edt_Serie = nullptr;
    QLineEdit* Edt_FaixaInicial = nullptr;
    QLineEdit* Edt_FaixaFinal = nullptr;
    QPlainTextEdit* Memo_Motivo = nullptr;
    ui::DataGrid* DBGrid1 = nullptr;
    QString ServerURL;

    db::Query& Q_Historico() { return *_Q_Historico; }
    // The row's issuer (the entity's key; 0 when none).
    double Emitente() const { return _idEmitente; }
    int EmpresaEscolhida() const;

    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void fncSetEmitente(double pEmitente) { _emitenteInicial = pEmitente; }
    void atualizaGrid();
    void setarEmitenteDefault();
    void sbEmitenteClick(QObject* Sender);
    void edtEmitenteExit(QObject* Sender);
    void edtEmitenteKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBLookupComboBox1CloseUp(QObject* Sender);
    void inutiliza();
    void enviarInutilizacao(const QString& numeroInicial, const QString& numeroFinal, int empresa,
                            const QString& serie, const QString& justificativa);
    void validaException(const QString& retorno);
    void validaRetornoInutilizacao(const QString& retorno);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AbreEmpresas();
    void NovaLinha();
    void GravaLinha(const QString& protocolo);

    std::unique_ptr<db::Query> _Q_Historico;
    std::unique_ptr<db::DataSource> _DS_Historico;
    double _idInutilizacao = 0;
    double _idEmitente = 0;
    double _emitenteInicial = 0;
    int _empresaLinha = 0;
};
