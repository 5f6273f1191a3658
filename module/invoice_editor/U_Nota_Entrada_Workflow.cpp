#include "module/invoice_editor/U_Nota_Entrada_Workflow.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

// Header edits that stay locked after the workflow unlocks the editor.
const QStringList CamposTravados = {QStringLiteral("CODIGO_EMPRESA"),
                                    QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
                                    QStringLiteral("FRETE"),
                                    QStringLiteral("CODIGO_INDICE"),
                                    QStringLiteral("CGC_FORNECEDOR"),
                                    QStringLiteral("CODIGO_FORNECEDOR"),
                                    QStringLiteral("SUBSTITUICAO_ICMS"),
                                    QStringLiteral("NOTA_ENTRADA"),
                                    QStringLiteral("DOCUMENTO"),
                                    QStringLiteral("NUMERO_COMPLEMENTO"),
                                    QStringLiteral("ID_PROPRIEDADE_RURAL"),
                                    QStringLiteral("ESPECIE"),
                                    QStringLiteral("SERIE")};

bool TravadoPeloCampo(const ui::DataAware& c)
{
    return CamposTravados.contains(c.DataField().trimmed(), Qt::CaseInsensitive);
}

void Habilita(QWidget* w, bool on, ui::TColor cor)
{
    w->setEnabled(on);
    ui::setControlColor(w, cor);
}

QString Aspas(const QString& texto)
{
    return u'"' + texto + u'"';
}

} // namespace

TNota_Entrada_Workflow::TNota_Entrada_Workflow(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_Workflow(&qryWorkflow)
    , Editor(editor)
{
    setObjectName(QStringLiteral("Workflow"));
    qryWorkflow.Name = QStringLiteral("qryWorkflow");
    qryWorkflow.SQL.SetText(QStringLiteral(
        "SELECT DATA, USUARIO,\n"
        "       DECODE(SITUACAO, 'R', 'Reprovado', 'A', 'Aprovado', 'V', 'Vistado', 'Pendente') SITUACAO,\n"
        "       JUSTIFICATIVA\n"
        "  FROM KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW\n"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    CriaPainel();
    LigaBotoes();
}

void TNota_Entrada_Workflow::CriaPainel()
{
    // Beside the write-off panel on the invoice-divergence page.
    QWidget* pagina = Editor.Controle<QWidget>(u"pnlDivergenciaNota");
    if (!pagina)
        pagina = Editor.tbsDivergenciaNota;
    if (!pagina)
        return;
    pnlWorkflow = ui::create<QWidget>(pagina, QStringLiteral("pnlWorkflow"));
    auto* grade = new QGridLayout(pnlWorkflow);
    const auto linha = [&](int row, const QString& rotulo, const char* nome) {
        grade->addWidget(new QLabel(rotulo, pnlWorkflow), row, 0);
        auto* valor = ui::create<QLabel>(pnlWorkflow, QString::fromUtf8(nome));
        grade->addWidget(valor, row, 1);
        return valor;
    };
    lblWorkflowData = linha(0, QStringLiteral("Data"), "lblWorkflowData");
    lblWorkflowUsuario = linha(1, QStringLiteral("Usuário"), "lblWorkflowUsuario");
    lblWorkflowSituacao = linha(2, QStringLiteral("Situação"), "lblWorkflowSituacao");
    lblWorkflowJustificativa = linha(3, QStringLiteral("Justificativa"), "lblWorkflowJustificativa");
    lblWorkflowJustificativa->setWordWrap(true);
    if (auto* layout = qobject_cast<QGridLayout*>(pagina->layout()))
        layout->addWidget(pnlWorkflow, 2, 2);
    else if (pagina->layout())
        pagina->layout()->addWidget(pnlWorkflow);
    ui::setShown(pnlWorkflow, false);
}

void TNota_Entrada_Workflow::LigaBotoes()
{
    if (auto* reabrir = Editor.Controle<QPushButton>(u"b_reabrir"))
        LigaClique(reabrir, [this](QObject*) { b_reabrirClick(); });
    if (auto* enviar = Editor.Controle<QPushButton>(u"b_EnviarAnalise"))
        LigaClique(enviar, [this](QObject*) { b_EnviarAnaliseClick(); });
    if (Editor.ReabrirDivergencias1)
        LigaClique(Editor.ReabrirDivergencias1, [this](QObject*) { b_reabrirClick(); });
}

double TNota_Entrada_Workflow::Sequencial() const
{
    return Editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
}

int TNota_Entrada_Workflow::FormaBaixar()
{
    return ValorSQL(*Editor.MainTable->GetDatabase(),
                    QStringLiteral(
                        "SELECT NVL(FORMA_BAIXAR_DIVERGENCIA, 0) FROM KORDA_MAT.NOTA_ENTRADA_PARAMETROS "
                        "WHERE CODIGO_EMPRESA = :E"),
                    {{QStringLiteral("E"),
                      Editor.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()}})
        .toInt();
}

// Divergences of a kind in any situation: the workflow asks for every
// mandatory one to be gone, resolved or not.
int TNota_Entrada_Workflow::Divergencias(const char* Tipo)
{
    return ValorSQL(*Editor.MainTable->GetDatabase(),
                    QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND TIPO = :T"),
                    {{QStringLiteral("S"), Sequencial()}, {QStringLiteral("T"), QString::fromUtf8(Tipo)}})
        .toInt();
}

void TNota_Entrada_Workflow::ValidaNota()
{
    db::Params p;
    p.CreateParam(QStringLiteral("SEQUENCIAL_NOTA")).SetAsFloat(Sequencial());
    Editor.MainTable->GetDatabase()->Execute(
        QStringLiteral("BEGIN KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA); END;"), p);
}

void TNota_Entrada_Workflow::verificaAdvertenciaObrigatoria()
{
    ValidaNota();
    if (Divergencias("O") > 0) {
        ui::MessageDlg(QStringLiteral("É necessário resolver todas as divergências do tipo ") +
                           Aspas(QStringLiteral("Obrigatório!")),
                       ui::mtInformation, ui::mbOK);
        rtl::Abort();
    }
}

void TNota_Entrada_Workflow::verificaAdvertencia()
{
    ValidaNota();
    if (Divergencias("O") > 0) {
        ui::MessageDlg(QStringLiteral("Para baixar divergências pelo workflow é necessário resolver todas as "
                                      "divergências do tipo ") +
                           Aspas(QStringLiteral("Obrigatório!")),
                       ui::mtInformation, ui::mbOK);
        rtl::Abort();
    }
    if (Divergencias("A") == 0)
        return;
    auto dialogo = std::make_unique<TF_Consulta_Divergencia_Baixar>();
    if (dialogo->ShowModal() != ui::mrOk)
        return;
    db::Query& nota = *Editor.MainTable;
    const QString justificativa = dialogo->Memo1->toPlainText();
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
        nota.Edit();
    nota.FieldByName(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN")).SetAsString(justificativa);
    db::Params p;
    p.CreateParam(QStringLiteral("ID"))
        .SetAsFloat(ProximoSequencial(QStringLiteral("KORDA_MAT.SQ_APROVACAO_DIVERG_WORKFLOW")));
    p.CreateParam(QStringLiteral("NOTA")).SetAsFloat(Sequencial());
    p.CreateParam(QStringLiteral("DATA")).SetAsDateTime(DataHoraServidor());
    p.CreateParam(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
    p.CreateParam(QStringLiteral("JUSTIFICATIVA")).SetAsString(justificativa);
    nota.GetDatabase()->Execute(
        QStringLiteral("INSERT INTO KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW, "
                       "SEQUENCIAL_NOTA_ENTRADA, DATA, USUARIO, SITUACAO, JUSTIFICATIVA) "
                       "VALUES (:ID, :NOTA, :DATA, :USUARIO, 'P', :JUSTIFICATIVA)"),
        p);
    Editor.Grava();
    nota.Edit();
}

QString TNota_Entrada_Workflow::SituacaoWorkflow()
{
    qryWorkflow.SetDatabase(Editor.MainTable->GetDatabase());
    qryWorkflow.Close();
    qryWorkflow.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
    qryWorkflow.Open();
    return qryWorkflow.IsEmpty() ? QString() : qryWorkflow.FieldByName(QStringLiteral("SITUACAO")).AsString();
}

void TNota_Entrada_Workflow::MostraWorkflow()
{
    if (!pnlWorkflow)
        return;
    const bool vazio = qryWorkflow.IsEmpty();
    const auto texto = [&](const char* campo) {
        return vazio ? QString() : qryWorkflow.FieldByName(QString::fromUtf8(campo)).AsString();
    };
    lblWorkflowData->setText(texto("DATA"));
    lblWorkflowUsuario->setText(texto("USUARIO"));
    lblWorkflowSituacao->setText(texto("SITUACAO"));
    lblWorkflowJustificativa->setText(texto("JUSTIFICATIVA"));
}

void TNota_Entrada_Workflow::verificaWorkflow()
{
    auto* reabrir = Editor.Controle<QPushButton>(u"b_reabrir");
    auto* panel36 = Editor.Controle<QWidget>(u"Panel36");
    if (FormaBaixar() == 0) {
        if (reabrir) {
            ui::setShown(reabrir, false);
            reabrir->setEnabled(false);
        }
        if (Editor.ReabrirDivergencias1)
            Editor.ReabrirDivergencias1->setEnabled(false);
        if (panel36)
            ui::setShown(panel36, true);
        if (pnlWorkflow)
            ui::setShown(pnlWorkflow, false);
        return;
    }
    if (Editor.btnProtocolo)
        Editor.btnProtocolo->move(646, Editor.btnProtocolo->y());
    if (reabrir)
        ui::setShown(reabrir, true);
    if (panel36)
        ui::setShown(panel36, false);
    if (pnlWorkflow)
        ui::setShown(pnlWorkflow, true);
    const QString situacao = SituacaoWorkflow();
    MostraWorkflow();
    if (!Editor.b_conferir_nota || Editor.b_conferir_nota->text() != u"&Fechar Nota") {
        if (reabrir)
            reabrir->setEnabled(false);
        return;
    }
    if (situacao == u"Pendente" || situacao == u"Vistado")
        Trava();
    else if (situacao != u"Aprovado")
        Destrava();
}

void TNota_Entrada_Workflow::Trava()
{
    if (Editor.FecharNota1)
        Editor.FecharNota1->setEnabled(false);
    if (Editor.BaixarDivergencias1)
        Editor.BaixarDivergencias1->setEnabled(false);
    if (Editor.ReabrirDivergencias1)
        Editor.ReabrirDivergencias1->setEnabled(true);
    for (QWidget* w : Editor.findChildren<QWidget*>()) {
        if (auto* radio = qobject_cast<ui::DataRadioGroup*>(w)) {
            radio->setEnabled(false);
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                   qobject_cast<QPlainTextEdit*>(w)) {
            Habilita(w, false, ui::clMenu);
        } else if (auto* speed = qobject_cast<QToolButton*>(w)) {
            const QString nome = speed->objectName();
            speed->setEnabled(nome == u"B_Novo" || nome == u"B_Grava" || nome == u"B_Sair");
        } else if (auto* botao = qobject_cast<QPushButton*>(w)) {
            botao->setEnabled(botao->objectName() == u"b_reabrir");
        }
    }
}

void TNota_Entrada_Workflow::Destrava()
{
    if (Editor.FecharNota1)
        Editor.FecharNota1->setEnabled(true);
    if (Editor.BaixarDivergencias1)
        Editor.BaixarDivergencias1->setEnabled(true);
    if (Editor.ReabrirDivergencias1)
        Editor.ReabrirDivergencias1->setEnabled(false);
    const bool inserindo = Editor.MainTable->State() == db::DataSetState::Insert;
    const QString situacao = Editor.MainTable->FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed();
    for (QWidget* w : Editor.findChildren<QWidget*>()) {
        const QString nome = w->objectName();
        if (qobject_cast<ui::DataDateEdit*>(w) || qobject_cast<ui::DateEdit*>(w)) {
            if (nome == u"DBDateEdit1" || nome == u"dbDataEmissao")
                Habilita(w, inserindo, inserindo ? ui::clWindow : ui::clMenu);
        } else if (auto* edit = qobject_cast<ui::DataEdit*>(w)) {
            const bool parceiro = nome == u"DBEdtCNPJPessoa" || nome == u"DBEdit1";
            Habilita(w, !TravadoPeloCampo(*edit) || (inserindo && parceiro), ui::clWindow);
        } else if (auto* radio = qobject_cast<ui::DataRadioGroup*>(w)) {
            radio->setEnabled(true);
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                   qobject_cast<QPlainTextEdit*>(w)) {
            Habilita(w, true, ui::clWindow);
        } else if (auto* botao = qobject_cast<QPushButton*>(w)) {
            if (nome == u"b_reabrir")
                botao->setEnabled(false);
            else if (nome == u"b_baixar")
                botao->setEnabled(situacao == u"D" || situacao == u"V");
            else
                botao->setEnabled(true);
        }
    }
}

void TNota_Entrada_Workflow::b_reabrirClick()
{
    ValidaNota();
    verificaWorkflow();
}

void TNota_Entrada_Workflow::AtualizaNotaCorrente()
{
    db::Query& nota = *Editor.MainTable;
    const rtl::Variant sequencial = nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    nota.DisableControls();
    try {
        nota.Close();
        nota.Open();
        nota.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), {sequencial});
    } catch (...) {
        nota.EnableControls();
        throw;
    }
    nota.EnableControls();
}

// The hand-off writes the invoice row directly and rereads it: changes not
// yet stored would be lost, so they are stored first.
void TNota_Entrada_Workflow::GravaPendente()
{
    const db::DataSetState estado = Editor.MainTable->State();
    if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert)
        Editor.Grava();
}

void TNota_Entrada_Workflow::b_EnviarAnaliseClick()
{
    auto* botao = Editor.Controle<QPushButton>(u"b_EnviarAnalise");
    const QString caption = botao ? botao->text() : QString();
    db::Database& banco = *Editor.MainTable->GetDatabase();
    db::Params p;
    p.CreateParam(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(Sequencial());
    if (caption == u"Enviar para Análise") {
        if (ui::MessageDlg(
                QStringLiteral("Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?"),
                ui::mtConfirmation, ui::mbYesNo) == ui::mrNo)
            rtl::Abort();
        GravaPendente();
        banco.Execute(
            QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO_ANTERIOR = SITUACAO, SITUACAO = 'O' "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
            p);
        botao->setText(QStringLiteral("Desfazer Envio"));
        AtualizaNotaCorrente();
        Editor.HabilitaEdicaoNota(false);
        Editor.ativaDesativaTela(false);
    } else if (caption == u"Desfazer Envio") {
        if (ui::MessageDlg(
                QStringLiteral("Deseja ") + Aspas(QStringLiteral("desfazer")) +
                    QStringLiteral(" o envio das divergências da Nota Fiscal de Entrada para Análise?"),
                ui::mtConfirmation, ui::mbYesNo) == ui::mrNo)
            rtl::Abort();
        const bool resolvida =
            ExisteSQL(banco,
                      QStringLiteral("SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND NVL(SITUACAO, 'P') <> 'P'"),
                      {{QStringLiteral("S"), Sequencial()}});
        if (resolvida) {
            ui::MessageDlg(
                QStringLiteral("É necessário desfazer a Resolução no Console de Divergências Compras "
                               "Suprimentos antes de Desfazer o Envio!"),
                ui::mtError, ui::mbOK);
            rtl::Abort();
        }
        GravaPendente();
        banco.Execute(
            QStringLiteral(
                "UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = SITUACAO_ANTERIOR, "
                "SITUACAO_ANTERIOR = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
            p);
        botao->setText(QStringLiteral("Enviar para Análise"));
        AtualizaNotaCorrente();
        Editor.HabilitaEdicaoNota(true);
        Editor.ativaDesativaTela(true);
    }
    if (Editor.b_conferir_nota)
        Editor.b_conferir_nota->setText(QStringLiteral("&Fechar Nota"));
    if (Editor.FecharNota1)
        Editor.FecharNota1->setText(QStringLiteral("Fechar Nota"));
}
