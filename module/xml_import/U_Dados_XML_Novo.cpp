/*
 * Imports an electronic document, an NF-e fetched by access key from the e-document manager or a
 * CT-e read from a file or folder, and opens it in the form that suits its layout version.
 * ImportaXML comes first: it loads the company's settings, prepares the HTTP client and leaves
 * codEmpresa and the parameter query for the later steps. B_ImportaClick then follows one path per
 * kind; both obtain the text, read its version, build the form in inicializaDePara and hand it to
 * Mostra. An NF-e must also pass ConfereNFe before it is shown. A folder import leaves the file
 * name and both folders in members, from which moverXML later moves the file to the backup folder.
 */
#include "module/xml_import/U_Dados_XML_Novo.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Utilitarios.h"
#include "module/xml_import/U_DePara_Auxiliares.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"
#include "platform/xml/Node.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

TF_Dados_XML_Novo* F_Dados_XML_Novo = nullptr;
// Set by ImportaXML from the company's parameters; ConfereNFe compares the recipient's CNPJ only
// when it is "1".
QString identificacao_ambiente_nfe;

namespace {

constexpr char16_t Titulo[] = u"Dados XML";

// The per-user key of the last folders, as the registry key
// Software\Kolvarin\preferencias\NotaEntradaImportacaoXML.
constexpr char16_t GrupoRegistro[] = u"NotaEntradaImportacaoXML/";
// QSettings cannot be copied; returning it works because the object is built directly in the
// caller's place. Each call gives a short-lived object, and a value set through it is written out
// after it is destroyed.
QSettings Registro()
{
    return QSettings(u"Kolvarin"_s, u"preferencias"_s);
}

// A name that already has a suffix is left alone: "nota" becomes "nota.xml", while "nota.txt"
// stays. An empty name would become ".xml", so callers test for blank text first.
QString ComXml(const QString& Nome)
{
    return QFileInfo(Nome).suffix().isEmpty() ? Nome + u".xml"_s : Nome;
}

// Built once and returned by reference, so the warning shown and the exception thrown by
// VerificaRetornoErro carry the same text.
const QString& TextoNaoEncontrada()
{
    static const QString texto = QStringList{u"Nota Fiscal não encontrada! "_s,
                                             u"Por favor, verifique estes passos:"_s,
                                             QString(),
                                             u"1) Integridade do XML ( Pode estar corrompido)."_s,
                                             u"2) Está salvo em formato ANSI."_s,
                                             u"Caso afirmativo siga os seguintes passos:"_s,
                                             u"1) Descarte o XML enviado pelo fornecedor."_s,
                                             u"2) Efetue o download do XML no site da receita federal "
                                             u"utilizando a chave de acesso da nota e o "
                                             u"Certificado Digital."_s,
                                             u"3) Salve em formato ANSI."_s,
                                             u"4) Importe novamente na pasta do edoc."_s,
                                             u"5) Tente novamente."_s}
                                     .join(u'\n');
    return texto;
}

QToolButton* Botao(QWidget* Pai, const QString& Nome, const QString& Texto)
{
    auto* b = ui::create<QToolButton>(Pai, Nome);
    b->setText(Texto);
    return b;
}

} // namespace

TF_Dados_XML_Novo::TF_Dados_XML_Novo(QWidget* AOwner)
    : TF_Single_Form5(AOwner)
    , Q_ParametrosEDoc(&Banco())
{
    setObjectName(u"F_Dados_XML_Novo"_s);
    setWindowTitle(QString::fromUtf16(Titulo));
    B_Importa = AdicionaBotao(ToolBar1, u"B_Importa"_s, u"&Importa"_s, u"Importar arquivo"_s, 70, 26, B_Sair);
    Importar1 = AdicionaItemMenu(this, PopupMenu3, u"Importar1"_s, u"Importa"_s);

    auto* grade = new QGridLayout(Panel_Client);
    RGPTIPO = ui::create<ui::DataRadioGroup>(Panel_Client, u"RGPTIPO"_s);
    RGPTIPO->setTitle(u"Tipo Documento"_s);
    RGPTIPO->setItems({u"NFe"_s, u"CTe"_s});
    RGPTIPO->setColumns(2);
    RGPTIPO->setItemIndex(0);
    grade->addWidget(RGPTIPO, 0, 0, 1, 2);
    RGTipoImportacao = ui::create<ui::DataRadioGroup>(Panel_Client, u"RGTipoImportacao"_s);
    RGTipoImportacao->setTitle(u"Tipo Importação"_s);
    RGTipoImportacao->setItems({u"Arquivo"_s, u"Pasta"_s});
    RGTipoImportacao->setColumns(2);
    RGTipoImportacao->setItemIndex(0);
    // NFe is the initial kind and has no file or folder source, so the choice stays disabled until
    // CTe is picked.
    RGTipoImportacao->setEnabled(false);
    grade->addWidget(RGTipoImportacao, 0, 2, 1, 2);

    lblComando = ui::create<QLabel>(Panel_Client, u"lblComando"_s);
    lblComando->setText(u"Chave de Acesso"_s);
    grade->addWidget(lblComando, 1, 0);
    edt_ChaveAcesso = ui::create<QLineEdit>(Panel_Client, u"edt_ChaveAcesso"_s);
    grade->addWidget(edt_ChaveAcesso, 1, 1, 1, 2);
    b_arquivo = Botao(Panel_Client, u"b_arquivo"_s, u"..."_s);
    btnImportacaoPasta = Botao(Panel_Client, u"btnImportacaoPasta"_s, u"..."_s);
    grade->addWidget(b_arquivo, 1, 3);
    grade->addWidget(btnImportacaoPasta, 1, 4);

    lblChaveAcesso = ui::create<QLabel>(Panel_Client, u"lblChaveAcesso"_s);
    lblChaveAcesso->setText(u"Chave de Acesso"_s);
    grade->addWidget(lblChaveAcesso, 2, 0);
    edtChaveAcesso = ui::create<QLineEdit>(Panel_Client, u"edtChaveAcesso"_s);
    // ImportaCTe accepts exactly 44 characters, so the field takes no more.
    edtChaveAcesso->setMaxLength(44);
    grade->addWidget(edtChaveAcesso, 2, 1, 1, 2);
    lblCaminhoBackup = ui::create<QLabel>(Panel_Client, u"lblCaminhoBackup"_s);
    lblCaminhoBackup->setText(u"Mover para"_s);
    grade->addWidget(lblCaminhoBackup, 3, 0);
    edtCaminhoBackup = ui::create<QLineEdit>(Panel_Client, u"edtCaminhoBackup"_s);
    grade->addWidget(edtCaminhoBackup, 3, 1, 1, 2);
    btnCaminhoBackup = Botao(Panel_Client, u"btnCaminhoBackup"_s, u"..."_s);
    grade->addWidget(btnCaminhoBackup, 3, 3);

    edt_ChaveAcesso->clear();
    edtChaveAcesso->clear();
    edtCaminhoBackup->clear();
    // Called by hand because the click handlers are connected only below; without it the CT-e
    // controls would be visible although NFe is selected.
    RGPTIPOClick();

    LigaClique(B_Importa, [this](QObject* s) { B_ImportaClick(s); });
    LigaClique(Importar1, [this](QObject* s) { B_ImportaClick(s); });
    LigaClique(b_arquivo, [this](QObject*) { b_arquivoClick(); });
    LigaClique(btnImportacaoPasta, [this](QObject*) { btnImportacaoPastaClick(); });
    LigaClique(btnCaminhoBackup, [this](QObject*) { btnCaminhoBackupClick(); });
    ui::events(RGPTIPO).OnClick = [this](QObject*) { RGPTIPOClick(); };
    ui::events(RGTipoImportacao).OnClick = [this](QObject*) { RGTipoImportacaoClick(); };
    ui::events(edt_ChaveAcesso).OnExit = [this](QObject*) { edt_ChaveAcessoExit(); };
    ui::events(edtCaminhoBackup).OnExit = [this](QObject*) { edtCaminhoBackupExit(); };
    OnShow = [this](QObject* s) { FormShow(s); };
    // F3 presses the browse button that belongs to the focused field, provided the button is
    // shown. For an NF-e the button is hidden and the key does nothing.
    bindKey(Qt::Key_F3, [this] {
        if ((edt_ChaveAcesso->hasFocus() || edtChaveAcesso->hasFocus()) && ui::isShown(b_arquivo))
            b_arquivo->click();
        else if (edtCaminhoBackup->hasFocus() && ui::isShown(btnCaminhoBackup))
            btnCaminhoBackup->click();
    });
    bindKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), [this] { AlternaModoDesenvolvedor(); });
}

TF_Dados_XML_Novo::~TF_Dados_XML_Novo()
{
    // Another dialog may have taken the global meanwhile, so it is cleared only when it still
    // points here.
    if (F_Dados_XML_Novo == this)
        F_Dados_XML_Novo = nullptr;
}

void AtribuiCNPJDestinatario(TF_Dados_XML_Novo* Dialogo, const QString& Valor)
{
    // A null dialog is ignored, so a caller may pass a pointer that holds none.
    if (Dialogo)
        Dialogo->CNPJDestinatario = Valor;
}

bool TF_Dados_XML_Novo::EhCTe() const
{
    // The index follows the order of the items given in the constructor, NFe then CTe. Reordering
    // them there would swap the two import paths; EhPasta depends on Arquivo and Pasta in the same
    // way.
    return RGPTIPO->ItemIndex() == 1;
}

bool TF_Dados_XML_Novo::EhPasta() const
{
    return RGTipoImportacao->ItemIndex() == 1;
}

// Opening ------------------------------------------------------------------

void TF_Dados_XML_Novo::ImportaXML(QObject*, const rtl::Variant& CodigoEmpresa)
{
    // Closed first because the same query serves each opening of the dialog. It stays open
    // afterwards, since TextoNFe reads the group and CNPJ from it.
    Q_ParametrosEDoc.Close();
    Q_ParametrosEDoc.SQL.SetText(
        u"SELECT P.XML_USUARIO, P.XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_SENHA, P.EDOC_SERIE_SCAN,\n"
        u"       P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, KORDA.SO_NUMERO(E.CGC) CNPJ,\n"
        u"       P.IDENTIFICACAO_AMBIENTE_NFE\n"
        u"  FROM KORDA_NFE.PARAMETROS P\n"
        u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        u" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);
    Q_ParametrosEDoc.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(CodigoEmpresa);
    Q_ParametrosEDoc.Open();
    codEmpresa = CodigoEmpresa;
    // A company without a parameter row gives empty values, so it is reported as a missing host,
    // the first setting checked.
    const auto valor = [this](const char* campo) {
        return Q_ParametrosEDoc.IsEmpty() ? QString()
                                          : Q_ParametrosEDoc.FieldByName(QString::fromUtf8(campo)).AsString();
    };
    const struct {
        const char* campo;
        const char16_t* mensagem;
    } obrigatorios[] = {{"XML_HOST", u"Atenção! Host não configurado!"},
                        {"XML_PORTA", u"Atenção! Porta não configurada!"},
                        {"XML_GRUPO", u"Atenção! Grupo não configurado!"},
                        {"XML_USUARIO", u"Atenção! Usuario não configurado!"},
                        {"XML_SENHA", u"Atenção! Senha não configurada!"},
                        {"EDOC_DELIMITADOR", u"Atenção! Delimitador não configurado!"}};
    // The first empty setting in the order of the list stops the opening, before the address, the
    // headers or the environment global are changed.
    for (const auto& o : obrigatorios)
        if (valor(o.campo).isEmpty())
            throw Excecao(QString::fromUtf16(o.mensagem));
    delimitador = valor("EDOC_DELIMITADOR");
    identificacao_ambiente_nfe = valor("IDENTIFICACAO_AMBIENTE_NFE");
    const QString host = valor("XML_HOST");
    ServerURL =
        (host.trimmed().startsWith(u"http") ? QString() : u"http://"_s) + host + u':' + valor("XML_PORTA");
    IdHTTP1.headers = {{"Accept", "text/html, */*"},
                       {"encode", "true"},
                       {"cnpj", valor("CNPJ").toUtf8()},
                       {"grupo", valor("XML_GRUPO").toUtf8()}};
    IdHTTP1.setBasicAuth(valor("XML_USUARIO"), valor("XML_SENHA"));
    // The manager answers one document (or its DANFE) per request; the
    // schema's documents are far below this, a longer answer is refused.
    IdHTTP1.maxResponseBytes = 10 * 1024 * 1024;
    // When FNotaEntradaNovo is set the dialog opens on CTe and the kind is locked; otherwise it
    // opens on NFe and the user may change it.
    RGPTIPO->setItemIndex(FNotaEntradaNovo ? 1 : 0);
    RGPTIPO->setEnabled(!FNotaEntradaNovo);
    // Called directly so that the fields match the kind also when the index did not change.
    RGPTIPOClick();
    ShowModal();
}

void TF_Dados_XML_Novo::FormShow(QObject*)
{
    // Developer mode is the user's choice (Ctrl+Shift+M), never the show's.
    edt_ChaveAcesso->setFocus();
}

void TF_Dados_XML_Novo::AlternaModoDesenvolvedor()
{
    // In this mode TextoNFe reads the NF-e from a local file instead of asking the server, and the
    // title tells the user so.
    vAtivaModoDesenvolvedor = !vAtivaModoDesenvolvedor;
    setWindowTitle(vAtivaModoDesenvolvedor ? QString::fromUtf16(Titulo) + u" - Modo Desenvolvedor Ativado"_s
                                           : QString::fromUtf16(Titulo));
}

// Kind and source ----------------------------------------------------------

void TF_Dados_XML_Novo::RGPTIPOClick()
{
    edtChaveAcesso->clear();
    // An NF-e needs just its key, so the file, folder and backup controls are hidden and the field
    // is cut back to the length of a key. The text is cleared because a path left from a CT-e
    // would be taken for a key.
    if (!EhCTe()) {
        lblComando->setText(u"Chave de Acesso"_s);
        edt_ChaveAcesso->setMaxLength(44);
        ui::setShown(b_arquivo, false);
        ui::setShown(btnImportacaoPasta, false);
        RGTipoImportacao->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{lblChaveAcesso, edtChaveAcesso, lblCaminhoBackup,
                                                          edtCaminhoBackup, btnCaminhoBackup})
            ui::setShown(w, false);
        edt_ChaveAcesso->clear();
        return;
    }
    RGTipoImportacao->setEnabled(true);
    // The file or folder choice keeps its index while disabled, so going back to CTe has to lay
    // out the fields for whichever is selected.
    RGTipoImportacaoClick();
}

void TF_Dados_XML_Novo::RGTipoImportacaoClick()
{
    edtChaveAcesso->clear();
    // For an NF-e the layout belongs to RGPTIPOClick, and nothing is changed here.
    if (!EhCTe())
        return;
    // A file or folder name may be longer than a key.
    edt_ChaveAcesso->setMaxLength(32767);
    const bool pasta = EhPasta();
    lblComando->setText(pasta ? u"Caminho"_s : u"Arquivo XML"_s);
    ui::setShown(b_arquivo, !pasta);
    ui::setShown(btnImportacaoPasta, pasta);
    // Only a folder import needs these: the key finds the file among the others, and the backup
    // folder receives it afterwards.
    for (QWidget* w : std::initializer_list<QWidget*>{lblChaveAcesso, edtChaveAcesso, lblCaminhoBackup,
                                                      edtCaminhoBackup, btnCaminhoBackup})
        ui::setShown(w, pasta);
    // The folder import starts from the paths last saved, while a single file has to be chosen
    // anew.
    if (pasta) {
        edt_ChaveAcesso->setText(carregarRegistro(u"caminho"_s));
        edtCaminhoBackup->setText(carregarRegistro(u"caminhoBackup"_s));
    } else {
        edt_ChaveAcesso->clear();
    }
}

void TF_Dados_XML_Novo::edt_ChaveAcessoExit()
{
    // The field holds an access key for an NF-e, and that must not overwrite the saved path.
    if (!EhCTe())
        return;
    // The extension is completed only for a file; a folder path is saved as typed.
    if (!EhPasta() && !edt_ChaveAcesso->text().trimmed().isEmpty())
        edt_ChaveAcesso->setText(ComXml(edt_ChaveAcesso->text()));
    salvarRegistro(edt_ChaveAcesso->text(), u"caminho"_s);
}

void TF_Dados_XML_Novo::edtCaminhoBackupExit()
{
    if (EhCTe())
        salvarRegistro(edtCaminhoBackup->text(), u"caminhoBackup"_s);
}

void TF_Dados_XML_Novo::b_arquivoClick()
{
    ui::OpenDialog d;
    d.Filter = u"xml|*.xml"_s;
    d.FileName = edt_ChaveAcesso->text();
    if (!d.Execute())
        return;
    edt_ChaveAcesso->setText(d.FileName);
    // Setting the text from code does not count as leaving the field, so the choice is saved here
    // too. The folder buttons do the same.
    salvarRegistro(d.FileName, u"caminho"_s);
}

void TF_Dados_XML_Novo::btnImportacaoPastaClick()
{
    // The dialog starts at the saved folder, and cancelling it leaves both the field and the saved
    // value as they were.
    ui::FolderDialog d{u"Selecione uma pasta"_s, carregarRegistro(u"caminho"_s)};
    if (!d.Execute())
        return;
    edt_ChaveAcesso->setText(d.Directory);
    salvarRegistro(d.Directory, u"caminho"_s);
}

void TF_Dados_XML_Novo::btnCaminhoBackupClick()
{
    ui::FolderDialog d{u"Selecione uma pasta"_s, carregarRegistro(u"caminhoBackup"_s)};
    if (!d.Execute())
        return;
    edtCaminhoBackup->setText(d.Directory);
    salvarRegistro(d.Directory, u"caminhoBackup"_s);
}

void TF_Dados_XML_Novo::salvarRegistro(const QString& Valor, const QString& Nome)
{
    Registro().setValue(QString::fromUtf16(GrupoRegistro) + Nome, Valor);
}

QString TF_Dados_XML_Novo::carregarRegistro(const QString& Nome)
{
    // A name never saved gives an empty string, so the fields start blank on first use.
    return Registro().value(QString::fromUtf16(GrupoRegistro) + Nome).toString();
}

// Import -------------------------------------------------------------------

QString TF_Dados_XML_Novo::LeArquivo(const QString& Caminho) const
{
    // A file that cannot be opened and one that cannot be decoded both end as an Excecao naming
    // the path, so the user learns which file is meant.
    QFile f(Caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Excecao(u"Não foi possível ler o arquivo "_s + Caminho + u": "_s + f.errorString());
    // Read in the encoding the document declares, and kept as read: a
    // Latin-1 file keeps its accents, an invalid UTF-8 one is refused.
    const QByteArray bytes = f.readAll();
    try {
        return xml::Document::decodeText(bytes);
    } catch (const xml::ParseError& e) {
        throw Excecao(u"O arquivo "_s + Caminho + u" não pode ser lido: "_s + e.message());
    }
}

void TF_Dados_XML_Novo::B_ImportaClick(QObject*)
{
    // The checks count on Recusa not returning: otherwise an empty NF-e key would go on to the
    // CT-e message and then to the import.
    if (edt_ChaveAcesso->text().trimmed().isEmpty()) {
        if (!EhCTe())
            Recusa(u"É necessário informar uma chave de acesso! Por favor Verifique!"_s);
        Recusa(EhPasta() ? u"É necessário informar o caminho! Por favor Verifique!"_s
                         : u"É necessário informar um arquivo XML CTe válido! Por favor Verifique!"_s);
    }
    if (EhCTe())
        ImportaCTe();
    else
        ImportaNFe();
    // Reached only when the import ran to its end; a refusal or an error leaves by exception.
    edt_ChaveAcesso->setFocus();
}

void TF_Dados_XML_Novo::ImportaCTe()
{
    if (EhPasta()) {
        // The backup folder is demanded before the search because moverXML needs it once the
        // document has been imported.
        if (edtCaminhoBackup->text().trimmed().isEmpty())
            Recusa(u"É necessário informar o caminho de backup dos arquivos! Por favor Verifique!"_s,
                   edtCaminhoBackup);
        const QString chave = edtChaveAcesso->text().trimmed();
        if (chave.isEmpty())
            Recusa(u"É necessário informar a chave a ser localizada! Por favor Verifique!"_s, edtChaveAcesso);
        // Only the length is checked here; a wrong key of 44 characters simply finds no file.
        if (chave.size() != 44)
            Recusa(u"Informe uma chave válida! Por favor Verifique!"_s, edtChaveAcesso);
        const QDir pasta(edt_ChaveAcesso->text().trimmed());
        // Cleared before the search: a name left from an earlier import would pass the empty test
        // below, and sXML would still hold the old document.
        R.clear();
        // There is no break, and the names come sorted, so of several files containing the key the
        // last one wins: with endings "-a.xml" and "-b.xml" the second is imported. R and sXML are
        // set together and so refer to the same file. Each match is read, so an unreadable one
        // stops the import even if another follows.
        for (const QString& nome : pasta.entryList({u"*.xml"_s}, QDir::Files, QDir::Name))
            if (nome.contains(chave)) {
                sXML = LeArquivo(pasta.filePath(nome));
                R = nome;
            }
        if (R.isEmpty())
            Recusa(u"Arquivo xml não encontrado!"_s);
        // Creates the missing levels of the path; an existing folder is left as it is.
        QDir().mkpath(edtCaminhoBackup->text().trimmed());
        // Both folders are copied from the fields now, so moverXML works with the ones used for
        // this import even if the fields are edited later.
        CaminhoChaveAcesso = pasta.path();
        CaminhoChaveAcessoBackup = edtCaminhoBackup->text().trimmed();
    } else {
        // The import can be started before the exit handler has completed the name, so the
        // extension is added here as well.
        edt_ChaveAcesso->setText(ComXml(edt_ChaveAcesso->text()));
        if (!QFileInfo(edt_ChaveAcesso->text()).isFile()) {
            ui::MessageDlg(u"Arquivo Inexistente !"_s, ui::mtError, ui::mbOK);
            rtl::Abort();
        }
        sXML = LeArquivo(edt_ChaveAcesso->text());
    }
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* form = nullptr;
    try {
        form = inicializaDePara(sXML, u"CTE"_s, retornaVersao(sXML, u"CTE"_s));
    } catch (const rtl::AbortException&) {
        // An abort passes on without a second message, because its reason has already been shown.
        throw;
    } catch (const std::exception&) {
        ui::MessageBox(ui::exceptionText(std::current_exception()), u"Erro ao Recuperar XML do Cte! "_s,
                       ui::MB_ICONERROR);
        // Thrown again after the message, so that Mostra is never reached with a null form.
        throw;
    }
    Mostra(form);
}

QString TF_Dados_XML_Novo::TextoNFe(const QString& Chave)
{
    // In developer mode the field holds a file name, which is completed with .xml when it has no
    // suffix.
    if (vAtivaModoDesenvolvedor)
        return LeArquivo(ComXml(Chave));
    // Typed text goes into the address encoded, so it cannot add parameters.
    const auto codifica = [](const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
    // A group called "A&B", for instance, is sent as "A%26B". Group and CNPJ come from the query
    // that ImportaXML left open.
    const QString endereco = ServerURL + u"/ManagerAPIWeb/nfe/xml?ChaveNota="_s + codifica(Chave) +
                             u"&encode=true&grupo="_s +
                             codifica(Q_ParametrosEDoc.FieldByName(u"XML_GRUPO"_s).AsString()) + u"&cnpj="_s +
                             codifica(Q_ParametrosEDoc.FieldByName(u"CNPJ"_s).AsString());
    return IdHTTP1.get(QUrl(endereco)).text();
}

void TF_Dados_XML_Novo::ImportaNFe()
{
    const QString chave = edt_ChaveAcesso->text().trimmed();
    // Owns the form until it is handed to Mostra, so a refusal by ConfereNFe destroys it unshown.
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;
    try {
        // The bars are removed from the whole answer first, so the error check, the version search
        // and the form all work on the same text.
        sXML = TextoNFe(chave).remove(u'|');
        VerificaRetornoErro(sXML);
        form.reset(inicializaDePara(sXML, u"NFE"_s, retornaVersao(sXML, u"NFE"_s)));
        // An NF-e form gets the key as typed, while inicializaDePara takes a CT-e's key from the
        // document.
        form->Motor.nChaveAcesso = chave;
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception&) {
        ui::MessageBox(ui::exceptionText(std::current_exception()), u"Erro ao importar XML"_s,
                       ui::MB_ICONERROR);
        throw;
    }
    // Kept outside the try, because these refusals have their own messages and must not appear as
    // an XML import error.
    ConfereNFe(*form, chave);
    Mostra(form.release());
}

void TF_Dados_XML_Novo::ConfereNFe(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form, const QString& Chave)
{
    // Checks in turn for a note already entered, the wrong recipient and an unknown supplier, each
    // of which ends the import by exception. One query object serves all three and is closed
    // before it gets its next text. When all pass, the supplier's code is left in the form's
    // Motor.
    db::Query q(&Banco());
    q.SQL.SetText(u"SELECT NOTA_ENTRADA, DATA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA\n"
                  u" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND CHAVE_ACESSO_NFE = :CHAVE"_s);
    // The search is limited to the current company, so the same key entered for another company
    // does not block this one.
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(codEmpresa);
    q.ParamByName(u"CHAVE"_s).SetAsString(Chave);
    q.Open();
    if (!q.IsEmpty())
        throw Excecao(u"Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\n\n"_s +
                      u"Documento: "_s + q.FieldByName(u"NOTA_ENTRADA"_s).AsString() +
                      u"\nData de Entrada: "_s + q.FieldByName(u"DATA_ENTRADA"_s).AsString());
    q.Close();

    // The recipient is the one the bound form read from the document.
    AtribuiCNPJDestinatario(this, Form.Motor.CNPJDestinatario);
    q.SQL.SetText(u"SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(codEmpresa);
    q.Open();
    // A company that is not found gives an empty CNPJ, which then fails against the CNPJ of a
    // recipient.
    const QString cgc = q.IsEmpty() ? QString() : q.Fields(0).AsString();
    // Both sides are reduced to digits, so "12.345.678/0001-00" matches "12345678000100". With an
    // environment other than "1" the comparison is skipped.
    if (identificacao_ambiente_nfe == u"1" && SoNumeros(cgc) != SoNumeros(CNPJDestinatario)) {
        ui::MessageBox(u"CNPJ do Destinatário da Nota não confere com a Empresa selecionada."_s, u"Erro"_s,
                       ui::MB_ICONERROR);
        rtl::Abort();
    }
    q.Close();

    q.SQL.SetText(u"SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL\n"
                  u"  FROM KORDA_MAT.FORNECEDOR F\n"
                  u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                  u" WHERE E.CPF_CNPJ = :CNPJ"_s);
    // Unlike the recipient, the issuer is compared without reducing it to digits, so the document
    // and CPF_CNPJ have to be written alike.
    q.ParamByName(u"CNPJ"_s).SetAsString(Form.Motor.CNPJEmitente);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageBox(u"Fornecedor não cadastrado"_s, u"Importação XML"_s, ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    // If several suppliers share the CNPJ, the first row returned is used.
    Form.Motor.codigo_fornecedor = q.FieldByName(u"CODIGO_FORNECEDOR"_s).AsFloat();
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*
TF_Dados_XML_Novo::inicializaDePara(const QString& Texto, const QString& Especie, const QString& Versao)
{
    const bool nfe = Especie == u"NFE";
    // The current form takes NF-e 4.00 and CT-e 3.00 or 4.00, so the same version number can lead
    // to different forms: 3.10 is second generation for an NF-e, and 3.00 counts only for a CT-e.
    const bool atual = nfe ? Versao == u"4.00" : (Versao == u"3.00" || Versao == u"4.00");
    // NF-e 2.00 and CT-e 1.04 have the first-generation form, NF-e 3.10 and
    // the other CT-e layouts (2.00) the second.
    const bool primeira = nfe ? (Versao == u"2.00" || Versao == u"2.0") : Versao == u"1.04";
    // A CT-e that is neither current nor first generation falls here, even with an empty version,
    // so the refusal below can only be met by an NF-e.
    const bool segunda = nfe ? Versao == u"3.10" : !atual && !primeira;
    if (!atual && !segunda && !primeira)
        Recusa(u"Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!"_s);
    // One pointer type serves all three generations, since the older forms convert to the V3 type.
    // An exception before the release at the end destroys the form.
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;
    if (primeira) {
        auto primeiraGeracao = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos>(this);
        // Set before the move, because afterwards the form is known only by its V3 type, through
        // which this field is not reached.
        if (nfe)
            primeiraGeracao->ChaveNFe = edt_ChaveAcesso->text().trimmed();
        form = std::move(primeiraGeracao);
    } else if (segunda) {
        form = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(this);
    } else {
        form = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(this);
    }
    // The global only borrows the form; ownership passes to the caller at the end.
    F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = form.get();
    TDeParaMotor& m = form->Motor;
    // The text, kind, company and state have to be in place before ExecutaWS, which is given
    // nothing but the kind.
    m.XMLDocument1 = Texto;
    m.nEspecie = Especie;
    m.CodigoEmpresa = codEmpresa.toFloat();
    db::Query q(&Banco());
    q.SQL.SetText(u"SELECT UF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(codEmpresa);
    q.Open();
    m.UfEmpresa = q.IsEmpty() ? QString() : q.Fields(0).AsString();
    form->ExecutaWS(Especie);
    // The Id of a CT-e is its key behind the letters "CTe", so keeping the digits leaves the
    // 44-digit key. It is read once ExecutaWS has processed the document.
    if (!nfe)
        m.nChaveAcesso = SoNumeros(m.Informacoes().attribute("Id"));
    // The caller now has to delete the form: ImportaNFe puts it in its own pointer, and ImportaCTe
    // passes it to Mostra.
    return form.release();
}

void TF_Dados_XML_Novo::Mostra(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* Form)
{
    // Takes the form over, so it is destroyed when the modal dialog closes or if showing it
    // throws.
    const std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> dono(Form);
    Form->ShowModal();
}

QString TF_Dados_XML_Novo::retornaVersao(const QString& Texto, const QString& Especie)
{
    if (Especie == u"CTE") {
        // The version is read from the root itself, and only when that is cteProc. Any other root
        // gives an empty version, which inicializaDePara sends to the second-generation form.
        const xml::Document d = xml::Document::parse(Texto);
        return d.hasRoot() && d.root().is("cteProc") ? d.root().attribute("versao") : QString();
    }
    QString versao;
    // The text is searched without parsing it, and a later entry of the list replaces an earlier
    // one: a document with versao="2.00" on one element and versao="4.00" on another counts as
    // 4.00. The closing quote in the search keeps 2.0 from matching 2.00. If none is found the
    // version is empty and the NF-e is refused.
    for (const char16_t* v : {u"2.0", u"2.00", u"3.10", u"4.00"})
        if (Texto.contains(u"versao=\""_s + QString::fromUtf16(v) + u'"'))
            versao = QString::fromUtf16(v);
    return versao;
}

void TF_Dados_XML_Novo::VerificaRetornoErro(const QString& Retorno)
{
    // Upper case is used only for searching, so the message taken from Retorno keeps its own
    // spelling. The word anywhere in the answer makes it an error.
    const QString maiusculas = Retorno.toUpper();
    if (!maiusculas.contains(u"EXCEPTION"))
        return;
    if (maiusculas.contains(u"ESPDMANNFEHANDLENOTFOUNDEXCEPTION")) {
        ui::MessageDlg(TextoNaoEncontrada(), ui::mtWarning, ui::mbOK);
        throw Excecao(TextoNaoEncontrada());
    }
    QString resto = Retorno;
    // Drops up to two leading fields to reach the message: with ";" as delimiter, "A;B;texto"
    // becomes "B;texto" and then "texto". Text without the delimiter is kept whole.
    for (int i = 0; i < 2; ++i) {
        const int p = delimitador.isEmpty() ? -1 : resto.indexOf(delimitador);
        if (p >= 0)
            resto = resto.mid(p + delimitador.size());
    }
    // The manager's text may echo the request's password.
    throw Excecao(IdHTTP1.masked(resto));
}

void TF_Dados_XML_Novo::moverXML()
{
    // Only a folder import has a file to move, and R stays empty until one was found.
    if (!EhCTe() || !EhPasta() || R.isEmpty())
        return;
    const QString origem = CaminhoChaveAcesso + u'/' + R;
    // A file that is no longer there is passed over, so a second call after a move does nothing.
    if (!QFileInfo(origem).isFile())
        return;
    // The file moves as it was received, byte for byte, whatever its encoding.
    QFile lido(origem);
    if (!lido.open(QIODevice::ReadOnly))
        throw Excecao(u"Não foi possível ler "_s + origem + u": "_s + lido.errorString());
    const QByteArray bytes = lido.readAll();
    lido.close();
    // A file of the same name already in the backup folder is overwritten.
    QFile destino(CaminhoChaveAcessoBackup + u'/' + R);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate) || destino.write(bytes) < 0)
        throw Excecao(u"Não foi possível gravar "_s + destino.fileName() + u": "_s + destino.errorString());
    destino.close();
    // The original is removed last: a copy that cannot be opened or written throws above and
    // leaves it in place.
    QFile::remove(origem);
}
