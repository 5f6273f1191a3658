#include "module/framework/U_Erro.h"

#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

TF_Erro* F_Erro = nullptr;

bool ErroContabilizacaoOnline(const QString& Mensagem)
{
    return Mensagem.contains(QStringView(MarcadorContabilizacaoOnline));
}

QString InformacoesTecnicas(const QString& MensagemExibida, const QString& MensagemTecnica)
{
    return QStringList{QStringLiteral("****** Mensagem Exibida ******"), MensagemExibida, QString(),
                       QStringLiteral("****** Mensagem Técnica ******"), MensagemTecnica}
        .join(u'\n');
}

QString MensagemExcecao(std::exception_ptr E)
{
    try {
        std::rethrow_exception(E);
    } catch (const db::DbError& e) {
        return e.text();
    } catch (...) {
        return ui::exceptionText(E);
    }
}

TF_Erro::TF_Erro(QWidget* parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(420, 200);

    // Without a window border the white form would melt into the white grid
    // behind it: a drawn edge keeps it a window of its own.
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    auto* borda = ui::create<QFrame>(this, QStringLiteral("pnlBorda"));
    borda->setFrameStyle(QFrame::Box | QFrame::Plain);
    borda->setLineWidth(2);
    QPalette contorno = borda->palette();
    contorno.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    borda->setPalette(contorno);
    fora->addWidget(borda);
    auto* layout = new QVBoxLayout(borda);
    Image1 = ui::create<QLabel>(borda, QStringLiteral("Image1"));
    Image1->lower();
    Image2 = ui::create<QLabel>(borda, QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    layout->addWidget(Image2, 0, Qt::AlignLeft);

    Memo1 = ui::create<QPlainTextEdit>(borda, QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Memo1);

    SpeedButton1 = ui::create<QToolButton>(borda, QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    layout->addWidget(SpeedButton1, 0, Qt::AlignRight);

    PopupMenu1 = ui::create<QMenu>(this, QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));

    ui::events(SpeedButton1).OnClick = ui::method(this, &TF_Erro::SpeedButton1Click);
    ui::events(Fechar1).OnClick = ui::method(this, &TF_Erro::SpeedButton1Click);
    ui::events(Copiarinformaestcnicas1).OnClick = ui::method(this, &TF_Erro::Copiarinformaestcnicas1Click);
    QObject::connect(Memo1, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
    // The "Fechar" short-cut: Enter anywhere in the dialog closes it.
    bindKey(QKeySequence(Qt::Key_Return), [this] { SpeedButton1Click(Fechar1); });
    bindKey(QKeySequence(Qt::Key_Enter), [this] { SpeedButton1Click(Fechar1); });
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::Translate(QObject* Sender, std::exception_ptr E)
{
    if (m_tratando) {
        m_pendentes.push_back(E);
        return;
    }
    m_tratando = true;
    struct Fim {
        bool& tratando;
        ~Fim() { tratando = false; }
    } fim{m_tratando};

    m_pendentes.push_back(E);
    while (!m_pendentes.empty()) {
        const QString mensagem = MensagemExcecao(m_pendentes.front());
        m_pendentes.pop_front();
        if (ErroContabilizacaoOnline(mensagem))
            ProcessaInconsistenciaContabil();
        else
            MostraMensagem(mensagem);
    }
}

void TF_Erro::MostraMensagem(const QString& Mensagem)
{
    sMensagemTecnica = Mensagem;
    db::Query consulta(&BancoFramework());
    consulta.SQL.Add(QStringLiteral("select KORDA.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    consulta.ParamByName(QStringLiteral("1")).SetAsString(Mensagem);
    consulta.Open();
    Memo1->setPlainText(consulta.FieldByName(QStringLiteral("MENSAGEM")).AsString());
    consulta.Close();
    ShowModal();
}

void TF_Erro::ProcessaInconsistenciaContabil()
{
    db::Database& banco = BancoFramework();
    banco.Execute(QStringLiteral("BEGIN") +
                  QStringLiteral("  KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                  QStringLiteral("END;"));
    const auto limpa = [&banco] {
        banco.Execute(QStringLiteral("BEGIN") +
                      QStringLiteral("  KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                      QStringLiteral("  DELETE KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
                      QStringLiteral("END;"));
    };
    try {
        std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> form(
            F_ProcessarContabilizacaoInconsistencia = new TF_ProcessarContabilizacaoInconsistencia());
        struct Referencia {
            ~Referencia() { F_ProcessarContabilizacaoInconsistencia = nullptr; }
        } referencia;
        form->Q_Inconsistencia.Close();
        form->Q_Inconsistencia.Open();
        if (!form->Q_Inconsistencia.IsEmpty())
            form->ShowModal();
    } catch (...) {
        limpa();
        throw;
    }
    limpa();
}

void TF_Erro::SpeedButton1Click(QObject*)
{
    setModalResult(ui::mrOk);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*)
{
    QApplication::clipboard()->setText(InformacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica));
}
