#include "module/printing/U_ImprimeDocumento.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/office/OfficeError.h"
#include "platform/office/Suite.h"
#include "platform/os/OsError.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_ImprimeDocumento* F_ImprimeDocumento = nullptr;

namespace {

// The templates the database user may use: a group owning the template's
// folder lists the user by name.
constexpr char16_t TabelasAcesso[] =
    u"KORDA.MODELO_DOCUMENTO MD, KORDA.GRUPO_DOCUMENTO_PASTA GP, KORDA.GRUPO_DOCUMENTO_USUARIO GU";
constexpr char16_t CondicaoAcesso[] =
    u"MD.ID_GRUPO_DOCUMENTO_PASTA = GP.ID_GRUPO_DOCUMENTO_PASTA AND GP.ID_GRUPO_DOCUMENTO = "
    u"GU.ID_GRUPO_DOCUMENTO AND GU.USUARIO = TRIM(USER)";

db::Database* banco()
{
    return &BancoPorAlias(QString::fromUtf16(AliasBancoDados));
}

QString textoId(double id)
{
    return QString::number(id, 'g', 15);
}

} // namespace

TF_ImprimeDocumento::TF_ImprimeDocumento(QWidget* AOwner)
    : TF_Print_Form5(AOwner)
    , Q_Reports(banco())
    , qryParametros(banco())
{
    setObjectName(u"F_ImprimeDocumento"_s);
    setWindowTitle(u"Impressão de Documentos"_s);

    auto* layout = new QVBoxLayout(Panel_Client);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* linha = new QHBoxLayout;
    auto* rotulo = ui::create<QLabel>(Panel_Client, u"Label1"_s);
    rotulo->setText(u"Documento"_s);
    linha->addWidget(rotulo);
    edtDocumento = ui::create<QLineEdit>(Panel_Client, u"edtDocumento"_s);
    edtDocumento->setFixedWidth(80);
    linha->addWidget(edtDocumento);
    btnDocumento = ui::create<QToolButton>(Panel_Client, u"btnDocumento"_s);
    btnDocumento->setText(u"..."_s);
    btnDocumento->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(btnDocumento);
    lblDocumento = ui::create<QLabel>(Panel_Client, u"lblDocumento"_s);
    lblDocumento->setText(u"<Nenhum>"_s);
    lblDocumento->setTextFormat(Qt::PlainText);
    linha->addWidget(lblDocumento, 1);
    layout->addLayout(linha);
    gbParametros = ui::create<QGroupBox>(Panel_Client, u"gbParametros"_s);
    gbParametros->setTitle(u"Parâmetros"_s);
    gbParametros->setFixedHeight(25);
    layout->addWidget(gbParametros);
    layout->addStretch(1);
    ui::attachLookupButton(edtDocumento, btnDocumento);
    resize(520, 145);

    Q_Reports.SQL.SetText(u"SELECT MD.* FROM "_s + QString::fromUtf16(TabelasAcesso) +
                          u" WHERE MD.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO AND "_s +
                          QString::fromUtf16(CondicaoAcesso));
    qryParametros.SQL.SetText(u"SELECT MD.TIPO AS TIPO_MODELO, P.* FROM KORDA.MODELO_DOCUMENTO MD, "
                              u"KORDA.MODELO_DOCUMENTO_PARAMETRO P "
                              u"WHERE P.ID_MODELO_DOCUMENTO = MD.ID_MODELO_DOCUMENTO AND "
                              u"MD.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO "
                              u"AND NVL(P.PARAMETRO_INTERNO, 0) = 0 ORDER BY P.ORDEM"_s);

    auto& ev = ui::events(edtDocumento);
    ev.OnEnter = ui::method(this, &TF_ImprimeDocumento::edtDocumentoEnter);
    ev.OnChange = ui::method(this, &TF_ImprimeDocumento::edtDocumentoChange);
    ev.OnExit = ui::method(this, &TF_ImprimeDocumento::edtDocumentoExit);
    ev.OnKeyDown = ui::method(this, &TF_ImprimeDocumento::edtDocumentoKeyDown);
    ui::events(btnDocumento).OnClick = ui::method(this, &TF_ImprimeDocumento::btnDocumentoClick);
    ui::events(gbParametros).OnEnter = ui::method(this, &TF_ImprimeDocumento::gbParametrosEnter);
    OnClose = [this](QObject* sender, ui::CloseAction&) { FormClose(sender); };
    FormCreate(this);
}

TF_ImprimeDocumento::~TF_ImprimeDocumento()
{
    RemoveDados();
    if (F_ImprimeDocumento == this)
        F_ImprimeDocumento = nullptr;
}

// The base form's creation ran in its constructor.
void TF_ImprimeDocumento::FormCreate(QObject*)
{
    DiretorioTemp = PastaModelos();
}

void TF_ImprimeDocumento::FormClose(QObject*)
{
    RemoveDados();
    FechaOffice();
}

void TF_ImprimeDocumento::btnDocumentoClick(QObject*)
{
    edtDocumento->setFocus(Qt::OtherFocusReason);
    const rtl::Variant codigo = F_PesquisaGlobal5->Open(
        u"SELECT DISTINCT MD.ID_MODELO_DOCUMENTO AS \"Código\", MD.DESCRICAO AS \"Descrição\" FROM "_s +
            QString::fromUtf16(TabelasAcesso) + u" WHERE "_s + QString::fromUtf16(CondicaoAcesso),
        1, 2, 3, pgWordSearch, u"\"Descrição\""_s);
    if (codigo.isNull())
        return;
    edtDocumento->setText(codigo.toString());
    edtDocumentoExit(edtDocumento);
}

void TF_ImprimeDocumento::edtDocumentoEnter(QObject*)
{
    NovoDocumento.clear();
}

void TF_ImprimeDocumento::edtDocumentoChange(QObject*)
{
    NovoDocumento = edtDocumento->text();
}

// Tab and Enter leave the edit, and leaving it runs the exit handler once.
void TF_ImprimeDocumento::edtDocumentoKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Tab || Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        selectNext();
    }
}

void TF_ImprimeDocumento::edtDocumentoExit(QObject*)
{
    NovoDocumento = edtDocumento->text();
    if (NovoDocumento != AntigoDocumento) {
        RemoveDados();
        FechaOffice();
        AntigoDocumento = NovoDocumento;
        LimpaParametros();
    }
    if (NovoDocumento.trimmed().isEmpty())
        return;
    const rtl::Variant descricao =
        BuscaValorCampo(QString::fromUtf16(TabelasAcesso), u"MD.DESCRICAO"_s, u"MD.ID_MODELO_DOCUMENTO"_s,
                        QString::fromUtf16(CondicaoAcesso), NovoDocumento.trimmed());
    if (descricao.isNull()) {
        ui::MessageDlg(u"Atenção! Documento não localizado. Por favor verifique."_s, ui::mtWarning, ui::mbOK);
        return;
    }
    lblDocumento->setText(descricao.toString());
    // Retyping the same template keeps the editors and what was typed in them.
    if (!gbParametros->property("Montado").toBool())
        MontaParametros();
}

void TF_ImprimeDocumento::gbParametrosEnter(QObject*)
{
    if (focusWidget() == gbParametros)
        selectNext();
}

void TF_ImprimeDocumento::B_VisualizaClick(QObject* Sender)
{
    Executa(Sender == B_Imprime, Sender);
}

void TF_ImprimeDocumento::ImprimeDocumentoSemTela(double ID, const db::Params& Params, QObject* Sender)
{
    SemTela(ID, Params, Sender, true);
}

void TF_ImprimeDocumento::VisualizaDocumentoSemTela(double ID, const db::Params& Params, QObject* Sender)
{
    SemTela(ID, Params, Sender, false);
}

void TF_ImprimeDocumento::SemTela(double ID, const db::Params& Params, QObject* Sender, bool Imprimir)
{
    edtDocumento->setText(textoId(ID));
    edtDocumentoExit(edtDocumento);
    // A template the user may not use stops here, after its warning.
    if (!gbParametros->property("Montado").toBool())
        return;
    for (int i = 0; i < Params.Count(); ++i) {
        const db::Param& p = Params[i];
        QWidget* editor = Editor(p.Name());
        if (auto* data = qobject_cast<ui::DateEdit*>(editor))
            data->setDate(p.Value().toDateTime());
        else if (auto* lista = qobject_cast<QPlainTextEdit*>(editor))
            lista->setPlainText(p.Value().toString().replace(u"\r\n"_s, u"\n"_s));
        else if (auto* texto = qobject_cast<QLineEdit*>(editor))
            texto->setText(p.Value().toString());
    }
    Executa(Imprimir, Sender);
}

void TF_ImprimeDocumento::Executa(bool Imprimir, QObject* Sender)
{
    if (edtDocumento->text().trimmed().isEmpty()) {
        ui::MessageBox(u"Informe um modelo antes !!!"_s, QString::fromUtf16(CaptionAdvertencia),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    bool lido = false;
    try {
        Q_Reports.Close();
        Q_Reports.ParamByName(u"ID_MODELO_DOCUMENTO"_s).SetAsString(edtDocumento->text().trimmed());
        Q_Reports.Open();
        lido = !Q_Reports.IsEmpty();
    } catch (const db::DbError&) {
    }
    if (!lido) {
        ui::MessageBox(QString::fromUtf16(MsgProblemasModelo), QString::fromUtf16(CaptionAdvertencia),
                       ui::MB_OK | ui::MB_ICONERROR);
        return;
    }
    struct Remove {
        TF_ImprimeDocumento* form;
        ~Remove() { form->RemoveDados(); }
    } remove{this};
    if (Q_Reports.FieldByName(u"TIPO"_s).AsString() == u"R")
        Relatorio(Imprimir);
    else
        Office(Imprimir, Sender);
}

void TF_ImprimeDocumento::Relatorio(bool Imprimir)
{
    RemoveDados();
    CurrentReport = report::loadTemplate(Q_Reports.FieldByName(u"MODELO"_s).AsBytes());
    Dados.Monta(Q_Reports.FieldByName(u"ID_MODELO_DOCUMENTO"_s).AsFloat(), true, Parametros());
    Dados.LigaRelatorio(*CurrentReport);
    AtribuiValores();
    ExecutaRelatorioModelo(*this, *CurrentReport, Dados, Imprimir);
}

void TF_ImprimeDocumento::Office(bool Imprimir, QObject* Sender)
{
    office::Suite* suite = office::suite();
    if (!suite) {
        ui::MessageBox(QString::fromUtf16(MsgSemSoftware), QString::fromUtf16(CaptionAdvertencia),
                       ui::MB_OK | ui::MB_ICONERROR);
        return;
    }
    FechaOffice();
    const bool oculto = Sender == B_Imprime;
    try {
        RemoveDados();
        Dados.Monta(Q_Reports.FieldByName(u"ID_MODELO_DOCUMENTO"_s).AsFloat(), false, Parametros());
        AtribuiValores();
        const QString arquivo = GravaArquivoModelo(Q_Reports.FieldByName(u"MODELO"_s).AsBytes(),
                                                   Q_Reports.FieldByName(u"NOME_ARQUIVO"_s).AsString());
        int numero = 0;
        DocOpenOffice = PreencheDocumentos(arquivo, Dados, numero, false);
        if (!oculto)
            for (const QString& documento : std::as_const(DocOpenOffice))
                suite->show(documento);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception&) {
        // Whatever fails while the documents are made (the template's file,
        // a query, the suite) ends the run with the access warning.
        ui::MessageBox(QString::fromUtf16(MsgAcessoModeloOpenOffice), QString::fromUtf16(CaptionAdvertencia),
                       ui::MB_OK | ui::MB_ICONWARNING);
        DocOpenOffice.clear();
    }
    if (!Imprimir) {
        ui::MessageBox(QString::fromUtf16(MsgProcessoConcluido), QString::fromUtf16(CaptionAviso),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    if (DocOpenOffice.isEmpty() || !PrintDialog1.Execute())
        return;
    ImprimeDocumentos(DocOpenOffice, PrintDialog1.PrinterName, PrintDialog1.Copies);
    ui::MessageBox(QString::fromUtf16(MsgProcessoConcluido), QString::fromUtf16(CaptionAviso),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    FechaOffice();
}

void TF_ImprimeDocumento::RemoveDados()
{
    CurrentReport.reset();
    Dados.Remove();
}

void TF_ImprimeDocumento::FechaOffice()
{
    DocOpenOffice.clear();
}
