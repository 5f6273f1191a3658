#pragma once

#include "module/framework/C_Print_Form.h"
#include "module/printing/U_RDprint.h"
#include "platform/charprint/Printer.h"
#include "platform/db/Query.h"

#include <QString>

#include <stdexcept>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class TNumEdit;
class QPlainTextEdit;
class QRadioButton;
class QTimeEdit;

// The outgoing note a certificate or guide is printed for, as the caller
// (an e-document manager's selected note) hands it over.
struct TNotaCertificado {
    double SEQUENCIAL_NOTA_SAIDA = 0;
    double NOTA_SAIDA = 0;
    int CODIGO_EMPRESA = 0;
    QString NOME_EMPRESA; // the issuing company's name
    QString CIDADE;       // its city and state
};

// The configured print entry could not be found (the text is fixed).
class ErroCarregandoDll : public std::runtime_error {
public:
    ErroCarregandoDll()
        : std::runtime_error("erro tratado")
    {
    }
};

// "Parâmetros de Impressão do Certificado / Guia": prints the note's sanitary
// certificate or transit guide on the customer's form through the print
// entry the configuration names (KORDA.CONFIG_KORDA.IMPRIME_CERTIFICADO_INSPECAO
// or IMPRIME_GUIA_TRANSITO), and offers the entries the totals pages of the
// customers' forms.
class TF_Rel_Nota_Avulsa_Certificado_Inspecao : public TF_Print_Form {
    Q_OBJECT
public:
    explicit TF_Rel_Nota_Avulsa_Certificado_Inspecao(const TNotaCertificado& Nota, QWidget* AOwner = nullptr);
    ~TF_Rel_Nota_Avulsa_Certificado_Inspecao() override;

    QGroupBox* rgTipoDocumento = nullptr;
    QButtonGroup* rgTipoDocumentoItens = nullptr;
    QLineEdit* edSerie = nullptr;
    QLineEdit* edGrau1 = nullptr;
    QLineEdit* edGrau2 = nullptr;
    TNumEdit* edVias = nullptr;
    QTimeEdit* AdrockDateTimeEdit3 = nullptr;
    QLineEdit* edNumeroLacre = nullptr;
    QLineEdit* edtEstabelecimentoOrigem = nullptr;
    QLineEdit* edMeioTransporte = nullptr;
    QLineEdit* edPlaca = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LblSIF = nullptr;
    QLineEdit* EdtSif = nullptr;

    // The dialog's own print component.
    charprint::Printer RDprint1Componente;
    TRDprint RDprint1;

    db::Query Q_Relatorio;
    db::Query Q_RelatorioVintelo; // its text only; never opened
    db::Query Q_Verifica_Imprime_Dados;
    db::Query Q_Parametro_Impressao;

    TNotaCertificado Nota;

    // The print fields: the entries fill them, the operations read them.
    int LinIni = 0;
    int Lin = 0;
    int Col = 0;
    double Total_Quantidade = 0;
    double Total_Peso = 0;
    double Total_Formulario_Qtde = 0;
    double Total_Formulario_Peso = 0;
    QString Consignatario_Ini;
    QString Destino_Ini;
    QString Consignatario_Fim;
    QString Destino_Fim;
    bool ImprimeDiversos = false;
    bool ChecouDiversos = false;
    int layout_comestivel = 0;

    // -1 when no document type is chosen; 0 the guide, 1 the certificate.
    int TipoDocumento() const;
    void SetTipoDocumento(int Indice);

    void FormShow(QObject* Sender);
    // Both buttons print; B_Visualiza into the preview.
    void B_VisualizaClick(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender) override;

    // Run the configured entry; ErroCarregandoDll when none of that name.
    void ChamaImpressaoCertificado();
    void ChamaImpressaoGuiaTransito();

    void ImprimeTotaisCertificadoSanitario();
    void ImprimeTotaisCertificadoSanitarioDravessa();
    void ImprimeTotaisGuiaTransitoVintelo();
    void ImprimeTotaisGuiaTransitoVinteloMurtinha();
    void ImprimeTotaisGuiaTransitoDravessa();
    void ImprimeTotaisGuiaTransitoTremalho();
    void VerificaDiversos();
    static QString RemoveChar(const QString& Line);
    int VerificaProdutoComestivelNaoComestivel();

private:
    void Imprime(bool Visualiza);
    void ConfiguraPagina(int Tipo, const QString& Entrada);
    void ChamaImpressao(const QString& Coluna);
    // The shared texts of the totals pages.
    bool MetodoC() const;
    bool ImprimeDados() const;
    QString Serie() const;
    QString Peso() const;
    QString Quantidade() const;
    QString Graus() const;
    QString TransporteComDados() const;
    QString TransporteSemDados() const;
    QString Origem() const;
    QString HoraLacre() const;
    QString Vias() const;
    QString Campo(const char16_t* Nome) const;
    void T(int Linha, int Coluna, const QString& Texto);
    void N(int Linha, int Coluna, const QString& Texto);
    void PaginaDravessa(const QString& RotuloInspecao);
};

// The dialog being shown (one per note).
extern TF_Rel_Nota_Avulsa_Certificado_Inspecao* F_Rel_Nota_Avulsa_Certificado_Inspecao;

// The document query's text; with the Vintelo column CODIGO_PRODUTO_SIF first
// and without the emission date.
QString SqlRelatorioCertificado(bool Vintelo);

// The fixed labels of the plants' forms, settings of the module
// ("Certificados/<nome>") with these defaults: "RotuloInspecaoVintelo",
// "RotuloInspecaoMurtinha", "RotuloInspecaoDravessa", "RotuloInspecaoTremalho",
// "RotuloPlantaTremalho".
QString RotuloCertificado(const QString& Nome);
