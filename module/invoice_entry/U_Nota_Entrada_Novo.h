#pragma once

#include "module/framework/C_EntryGrid2.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QColor>
#include <QString>

#include <memory>

class TNota_Entrada_Novo_Importacao;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class QWidget;

namespace db {
class Database;
}
namespace ui {
class DataGrid;
class DataLookupCombo;
class DateEdit;
class MaskEdit;
class PageControl;
} // namespace ui

// The incoming-invoice workspace "Notas Entrada": the invoice list of the
// permitted companies with its search line, the intake tabs "Importação XML"
// and "Deruv UVa", and the owner of the single invoice editor. Its list
// query Q_Nota_Entrada (in Dados) is the record the editor edits; the header
// rules live in Dados' dataset events.
//
// The host opens it through Ex_F_Nota_Entrada_Novo. When the configuration
// ATIVA_NOTA_ENTRADA_UNIFICADA is 0 the creation shows its message and the
// form closes itself at the first message loop, showing nothing.
class TF_Nota_Entrada_Novo : public TF_EntryGrid2 {
    Q_OBJECT
public:
    // On the module's database "Data_Base".
    explicit TF_Nota_Entrada_Novo(QWidget* AOwner = nullptr);
    // On a given database (tests).
    TF_Nota_Entrada_Novo(db::Database& Banco, QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Novo() override;

    db::Database& Data_Base;
    // The invoice record with its header rules; the editor is handed it.
    TNota_Entrada_Dados Dados;
    db::Query& Q_Nota_Entrada;
    db::Query& Q_Empresa;
    db::DataSource DS_Nota_Entrada;
    db::DataSource DSEmpresa;
    db::Query Q_NotaEntradaParametro;
    db::Query Q_ConfigKorda;
    db::Query qryFluxoEntrada;
    db::Query Q_ImportaXML;
    db::DataSource DS_ImportaXML;
    db::Query Q_MultiCTE;
    db::DataSource DS_MultiCTE;

    // Toolbar and menu additions.
    QToolButton* btnLocaliza = nullptr;
    // Shown once an e-document manager is registered with the factory.
    QToolButton* BtneDoc = nullptr;
    QAction* ExecutaConsulta1 = nullptr;
    QAction* eDoc1 = nullptr;
    QAction* ImportaXML1 = nullptr;

    // Search panel.
    QWidget* Panel1 = nullptr;
    ui::DataLookupCombo* Combo_Empresa = nullptr;
    QComboBox* ComboCampo = nullptr;
    QComboBox* ComboOperador = nullptr;
    ui::MaskEdit* Word_Search = nullptr;
    QToolButton* btnPesquisaEmitente = nullptr;
    QLabel* lbEmitente = nullptr;

    ui::PageControl* pgPrincipal = nullptr;
    QWidget* tsNotasEntrada = nullptr;
    QWidget* tsImportacaoXML = nullptr;
    QWidget* tsMultiCte = nullptr;

    // "Notas de Entrada".
    QLabel* Label6 = nullptr;
    QCheckBox* CkbAbertas = nullptr;
    QCheckBox* CkbAdvertencia = nullptr;
    QCheckBox* CkbDivergentes = nullptr;
    QCheckBox* CkbCanceladas = nullptr;
    QCheckBox* CkbDenegadas = nullptr;
    QCheckBox* CkbFechadas = nullptr;
    QCheckBox* ChkAgAnalise = nullptr;
    QCheckBox* ChkAnalisado = nullptr;
    QLabel* Label7 = nullptr;
    ui::DateEdit* DataInicialEd = nullptr;
    ui::DateEdit* DataFinalEd = nullptr;
    ui::DataGrid* grd_NotasEntrada = nullptr;
    QWidget* Panel5 = nullptr;
    QToolButton* btn_ExportaExcelNotaEntrada = nullptr;

    // "Importação XML".
    QLabel* Label4 = nullptr;
    ui::DateEdit* cxDataInicial = nullptr;
    ui::DateEdit* cxDataFinal = nullptr;
    QCheckBox* cbExibiDocumentosImportacaoXmllgnorada = nullptr;
    QToolButton* btnIgnorarImportacao = nullptr;
    QToolButton* btnDesfazerIgnorarImportacao = nullptr;
    ui::DataGrid* grd_ImportacaoXml = nullptr;
    QPlainTextEdit* redtResultado = nullptr;

    // "Deruv UVa".
    QLabel* lbPeriodoMultiCTE = nullptr;
    ui::DateEdit* cxDataInicialMultiCTE = nullptr;
    ui::DateEdit* cxDataFinalMultiCTE = nullptr;
    ui::DataGrid* grd_MultiCTE = nullptr;

    // Public fields other screens read.
    bool vAtivaCadNotaEntrada = false;
    QString& SQLOriginalNotaEntrada;
    QString SQLOriginalImportaXML;
    QString SQLOriginalMultiCTE;
    int& utiliza_nfe;
    int& tipo_ambiente;
    int tipo_emissor = 0;
    QString& vFluxoEntrada;
    QString vCalculoFaturamento;
    bool v_AprovacaoTituloPagar = false;
    bool& encontrouDivergencia;
    bool geraCustoMedio = false;
    bool vLimpaMemo = true;
    bool vAtivaModoDesenvolvedor = false;

    // The company's document-manager connection, prepared by ConectaEDoc.
    db::Query Q_ParametrosEDoc;
    net::HttpClient IdHTTP1;
    QString ServerURL;
    QString e_delimitador;
    // Checks the document-manager parameters of the search bar's company
    // (a red result line per missing one) and prepares ServerURL and the
    // client's headers and login; raises when any is missing.
    void ConectaEDoc();
    // One line of the intake result log, in that colour (bold when asked).
    void RegistraResultadoImportacao(const QString& Texto, const QColor& Cor, bool Negrito = false);

    // Invoice generation, download and manual import of XML, Deruv UVa.
    TNota_Entrada_Novo_Importacao* Importacao = nullptr;

    // A non-modal workspace frees itself when closed (set by the export).
    bool LiberaAoFechar = false;

    // Lifecycle.
    void FormCreate();
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::CloseAction& Action);
    void FormDestroy();

    // Actions.
    void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void view_NotasEntradaDblClick();
    void pgPrincipalChange(QObject* Sender);
    void btn_ExportaExcelNotaEntradaClick(QObject* Sender);

    // The search line.
    void btnLocalizaClick(QObject* Sender);
    void ComboCampoCloseUp();
    void ComboOperadorCloseUp();
    void Combo_EmpresaCloseUp();
    void Word_SearchChange();
    void Word_SearchExit();
    void Word_SearchKeyDown(int& Key);
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    void btnPesquisaEmitenteClick();

    // List query events.
    void Q_Nota_EntradaAfterOpen(db::Dataset& DataSet);
    void Q_Nota_EntradaAfterScroll(db::Dataset& DataSet);
    void Q_ImportaXMLBeforeOpen(db::Dataset& DataSet);

    // The font colour of the situation box of a letter (the row colours).
    QColor CorSituacao(const QString& Situacao) const;

    // "Importação XML" (U_Nota_Entrada_Novo_ImportacaoXml*.cpp).
    QToolButton *b_SelecionarTodos = nullptr, *b_DesmarcarTodos = nullptr, *b_InverterSelecao = nullptr;
    QToolButton *b_mde = nullptr, *btnExportaExcel = nullptr, *btnExportarXML = nullptr;
    QLabel *lbPendente = nullptr, *lbManifestado = nullptr, *lbManifestadoConfirmado = nullptr;
    QLabel *lbManifestadoDesconhecimento = nullptr, *lbXmlAutomatico = nullptr, *lbXmlManual = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QString CNPJDestinatario, Erro, MsgErro;
    void MarcaSelecaoImportacaoXml(int Valor);
    void InverteSelecaoImportacaoXml();
    void ValidaEspecieSelecionada(const QString& Especie);
    int ContaSelecionadas() const;
    int ContaSelecionadasAutorizadas() const;
    void btnIgnorarImportacaoClick(QObject* Sender);
    void btnDesfazerIgnorarImportacaoClick(QObject* Sender);
    void cbExibiDocumentosImportacaoXmllgnoradaClick(QObject* Sender);
    void btnExportaExcelClick(QObject* Sender);
    void btnExportarXMLClick(QObject* Sender);
    // The manifest history of the current row of the invoice list or of the intake list.
    void cxEditRepository1ButtonItem1PropertiesButtonClick();
    void b_mdeClick(QObject* Sender);
    void EnviaManifestoDestinatario(const QString& Especie, const QString& ArquivoXmlInvalido,
                                    const QString& CienciaOperacaoConfirmada);

private:
    void CriaEditor();
    void LiberaEditor();
    void CriaComponentes();
    void CriaPainelPesquisa(QWidget* parent);
    void CriaAbaNotasEntrada();
    void CriaAbasEntradaDocumentos();
    void CriaColunasNotasEntrada();
    void LigaEventos();
    void CarregaSituacoes();
    void SetaBotoesIntake();
    void PesquisaAbaNotas(QObject* Sender);
    void PesquisaAbaIntake(db::Query& Query, const QString& SQLOriginal, int Aba, ui::DateEdit* Inicial,
                           ui::DateEdit* Final, ui::DataGrid* Grade, QObject* Sender);
    void VoltaEmpresaAtual();
    bool m_destruido = false;
    void CriaAbaImportacaoXml();
    void LigaEventosImportacaoXml();
    void MarcaLinhaImportacaoXml(int Valor);
    bool m_marcandoSelecao = false;
};

extern TF_Nota_Entrada_Novo* F_Nota_Entrada_Novo;
