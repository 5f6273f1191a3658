#pragma once

#include "module/framework/C_Print_Form.h"
#include "module/printing/U_ModeloDocumento.h"
#include "platform/db/Query.h"

#include <QString>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace db {
class Params;
}
namespace report {
class Report;
}

// "Impressão de Documentos": prints or shows a document template the user
// may use, with editors for its run-time parameters built from the
// template's parameter rows. The e-document managers print through
// ImprimeDocumentoSemTela without showing the form.
class TF_ImprimeDocumento : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_ImprimeDocumento(QWidget* AOwner = nullptr);
    ~TF_ImprimeDocumento() override;

    QString NovoDocumento;
    QString AntigoDocumento;
    QString DiretorioTemp;
    std::unique_ptr<report::Report> CurrentReport;
    // The office documents filled by the last run, one per slot.
    QStringList DocOpenOffice;

    QLineEdit* edtDocumento = nullptr;
    QToolButton* btnDocumento = nullptr;
    QLabel* lblDocumento = nullptr;
    QGroupBox* gbParametros = nullptr;
    db::Query Q_Reports;
    db::Query qryParametros;
    // The run-time queries "RBqry_"+NOME of the template in AntigoDocumento.
    TDadosModelo Dados{QStringLiteral("RBqry_")};

    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void btnDocumentoClick(QObject* Sender);
    void edtDocumentoEnter(QObject* Sender);
    void edtDocumentoChange(QObject* Sender);
    void edtDocumentoExit(QObject* Sender);
    void edtDocumentoKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void gbParametrosEnter(QObject* Sender);
    void B_VisualizaClick(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender) override { B_VisualizaClick(Sender); }

    // Prints template ID with the caller's values for the editors of the
    // same names, whatever Sender is; Sender only decides whether the
    // office documents are shown (not when it is B_Imprime).
    void ImprimeDocumentoSemTela(double ID, const db::Params& Params, QObject* Sender);
    // The same in the preview branch.
    void VisualizaDocumentoSemTela(double ID, const db::Params& Params, QObject* Sender);

    // The editors of the panel, by NOME (nullptr when there is none).
    QWidget* Editor(const QString& NOME) const;

private:
    void Executa(bool Imprimir, QObject* Sender);
    void SemTela(double ID, const db::Params& Params, QObject* Sender, bool Imprimir);
    void LimpaParametros();
    void MontaParametros();
    void CriaParametro(const QString& NOME, const QString& LABEL, const QString& TIPO,
                       const QString& VALOR_DEFAULT, int TAMANHO, int ORDEM, bool Pesquisa,
                       int& Deslocamento);
    void DescricaoParametro(QWidget* Editor);
    void PesquisaParametro(QWidget* Editor);
    void PesquisaLista(QWidget* Editor);
    QString SqlPesquisa(const QString& NOME);
    void AtribuiValores();
    void AtualizaListas();
    std::vector<TParametroModelo> Parametros();
    void RemoveDados();
    void FechaOffice();
    void Relatorio(bool Imprimir);
    void Office(bool Imprimir, QObject* Sender);
};

extern TF_ImprimeDocumento* F_ImprimeDocumento;
