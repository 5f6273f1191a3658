#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QToolButton;
class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
namespace ui {
class DataRadioGroup;
}

// "Dados XML": imports one supplier XML into the mapping form of its
// layout: an NF-e fetched by its access key from the document-manager
// service (or, in developer mode, read from a file), or a CT-e read from a
// file or picked by its key from a folder. The workspace creates the one
// instance; ImportaXML opens it for a company.
//
// NF-e 4.00 and CT-e 3.00/4.00 have the current mapping form, NF-e 3.10 and
// CT-e 2.00 the second generation's, NF-e 2.00 and CT-e 1.04 the first's.
class TF_Dados_XML_Novo : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Dados_XML_Novo(QWidget* AOwner = nullptr);
    ~TF_Dados_XML_Novo() override;

    ui::DataRadioGroup* RGPTIPO = nullptr;          // 0 "NFe", 1 "CTe"
    ui::DataRadioGroup* RGTipoImportacao = nullptr; // 0 "Arquivo", 1 "Pasta"
    QLabel* lblComando = nullptr;
    QLineEdit* edt_ChaveAcesso = nullptr;
    QLabel* lblChaveAcesso = nullptr;
    QLineEdit* edtChaveAcesso = nullptr;
    QLabel* lblCaminhoBackup = nullptr;
    QLineEdit* edtCaminhoBackup = nullptr;
    QToolButton* b_arquivo = nullptr;
    QToolButton* btnImportacaoPasta = nullptr;
    QToolButton* btnCaminhoBackup = nullptr;
    QToolButton* B_Importa = nullptr;
    QAction* Importar1 = nullptr;

    db::Query Q_ParametrosEDoc;
    net::HttpClient IdHTTP1;

    rtl::Variant codEmpresa;
    bool FNotaEntradaNovo = false;
    QString ServerURL;
    QString delimitador;
    bool vAtivaModoDesenvolvedor = false;
    QString CaminhoChaveAcesso, CaminhoChaveAcessoBackup;
    QString R; // the name of the file a folder import read
    QString sXML;
    QString Erro, MsgErro, CNPJDestinatario;

    // Prepares the service access for the company and shows the dialog.
    void ImportaXML(QObject* Sender, const rtl::Variant& CodigoEmpresa);
    void B_ImportaClick(QObject* Sender);
    // Folder import: the imported text goes to the move-to folder under the
    // file's name and the source file is deleted.
    void moverXML();
    // CT-e: the versao of cteProc; NF-e: the last of "2.0", "2.00", "3.10",
    // "4.00" found as versao="..." in the reply.
    static QString retornaVersao(const QString& Texto, const QString& Especie);
    // Raises the service's error reply; a reply without "EXCEPTION" passes.
    void VerificaRetornoErro(const QString& Retorno);
    // The registry values "caminho" and "caminhoBackup".
    static void salvarRegistro(const QString& Valor, const QString& Nome);
    static QString carregarRegistro(const QString& Nome);

    // Events.
    void FormShow(QObject* Sender);
    void RGPTIPOClick();
    void RGTipoImportacaoClick();
    void edt_ChaveAcessoExit();
    void edtCaminhoBackupExit();
    void b_arquivoClick();
    void btnImportacaoPastaClick();
    void btnCaminhoBackupClick();
    void AlternaModoDesenvolvedor();

private:
    bool EhCTe() const;
    bool EhPasta() const;
    QString TextoNFe(const QString& Chave);
    QString LeArquivo(const QString& Caminho) const;
    // Creates and binds the mapping form for the document; refuses the
    // layouts it does not take.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* inicializaDePara(const QString& Texto, const QString& Especie,
                                                               const QString& Versao);
    void ConfereNFe(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form, const QString& Chave);
    void ImportaCTe();
    void ImportaNFe();
    void Mostra(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* Form);
};

// Stores the recipient's tax number in that dialog's CNPJDestinatario.
void AtribuiCNPJDestinatario(TF_Dados_XML_Novo* Dialogo, const QString& Valor);

extern TF_Dados_XML_Novo* F_Dados_XML_Novo;
// The document-manager environment of the dialog's last opening.
extern QString identificacao_ambiente_nfe;
