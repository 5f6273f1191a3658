#include "module/framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_Preview.h"

#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/rtl/FormatDateTime.h"

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QToolButton>
#include <QVBoxLayout>

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_Inconsistencia(&BancoFramework())
    , DS_Inconsistencia(&Q_Inconsistencia)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    Q_Inconsistencia.Name = QStringLiteral("Q_Inconsistencia");
    Q_Inconsistencia.SQL.Add(QStringLiteral("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO"));
    Q_Inconsistencia.SQL.Add(QStringLiteral("  FROM KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO I"));
    Q_Inconsistencia.SQL.Add(QStringLiteral(" ORDER BY I.DATA, I.ESPECIE"));

    B_Imprime = AdicionaBotao(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"), 70, 26, B_Sair);
    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this,
                       [this](auto&&...) { B_ImprimeClick(B_Imprime); });
    OnShow = ui::method(this, &TF_ProcessarContabilizacaoInconsistencia::FormShow);

    DBGrid1 = ui::create<ui::DataGrid>(Panel_Client, QStringLiteral("DBGrid1"));
    auto* layout = new QVBoxLayout(Panel_Client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    DBGrid1->setDataSource(&DS_Inconsistencia);
    const std::pair<const char16_t*, const char16_t*> colunas[] = {
        {u"CODIGO_EMPRESA", u"Empresa"}, {u"DATA", u"Data"},           {u"CHAVE", u"Chave"},
        {u"ESPECIE", u"Espécie"},        {u"DOCUMENTO", u"Documento"}, {u"DESCRICAO", u"Descrição"},
    };
    for (const auto& [campo, titulo] : colunas) {
        ui::GridColumn c;
        c.FieldName = QString::fromUtf16(campo);
        c.Caption = QString::fromUtf16(titulo);
        c.ReadOnly = true;
        if (c.FieldName == u"CODIGO_EMPRESA")
            c.Footer = ui::FooterKind::Count;
        DBGrid1->addColumn(c);
    }
    DBGrid1->model()->OnFooterText = [](int coluna, const rtl::Variant&, QString& texto) {
        if (coluna == 0)
            texto = QStringLiteral("Total: ") + texto;
    };
    DBGrid1->setFooterVisible(true);
    CriaRelatorio();
    FormCreate();
}

void TF_ProcessarContabilizacaoInconsistencia::CriaRelatorio()
{
    using report::Alignment;
    Relatorio.name = QStringLiteral("Relatorio");
    Relatorio.title = QStringLiteral("Relação Inconsistências Contabilização");
    Relatorio.font = QFont(QStringLiteral("Arial"), 8);
    report::Band& cabecalho = Relatorio.addBand(report::BandType::PageHeader, QStringLiteral("QRBand1"), 92);
    const double largura = cabecalho.width();
    auto texto = [](report::Band& band, const QString& nome, const QString& caption, const QRectF& box) {
        auto& l = band.add<report::Label>(nome, box);
        l.text = caption;
        return &l;
    };
    report::Label* titulo =
        texto(cabecalho, QStringLiteral("QRLabelTitulo"),
              QStringLiteral("Relação Inconsistências Contabilização"), {0, 0, largura, 24});
    titulo->font = QFont(QStringLiteral("Arial"), 14, QFont::Bold);
    titulo->alignment = Alignment::Center;
    texto(cabecalho, QStringLiteral("QRLabel2"), QStringLiteral("Empresa:"), {0, 30, 60, 16});
    QRLabelEmpresa = texto(cabecalho, QStringLiteral("QRLabelEmpresa"), {}, {62, 30, largura - 62, 16});
    texto(cabecalho, QStringLiteral("QRLabel3"), QStringLiteral("Período:"), {0, 48, 60, 16});
    QRLabelPeriodo = texto(cabecalho, QStringLiteral("QRLabelPeriodo"), {}, {62, 48, largura - 62, 16});

    // Column titles over the detail line; the description runs below them.
    const struct {
        const char16_t* campo;
        const char16_t* titulo;
        double left, width;
    } colunas[] = {
        {u"CODIGO_EMPRESA", u"Empresa", 0, 50},
        {u"ESPECIE", u"Espécie", 55, 90},
        {u"DATA", u"Data", 150, 70},
        {u"CHAVE", u"Chave", 225, 250},
        {u"DOCUMENTO", u"Documento", 480, 120},
    };
    report::Band& detalhe = Relatorio.addBand(report::BandType::Detail, QStringLiteral("DetailBand1"), 34);
    QFont negrito = Relatorio.font;
    negrito.setBold(true);
    for (const auto& c : colunas) {
        report::Label* l = texto(cabecalho, QStringLiteral("QRLabel_") + QString::fromUtf16(c.campo),
                                 QString::fromUtf16(c.titulo), {c.left, 72, c.width, 16});
        l->font = negrito;
        auto& t = detalhe.add<report::DataText>(QStringLiteral("QRDBText_") + QString::fromUtf16(c.campo),
                                                {c.left, 0, c.width, 14});
        t.field = QString::fromUtf16(c.campo);
    }
    auto& descricao =
        detalhe.add<report::DataText>(QStringLiteral("QRDBTextDescricao"), {0, 16, largura, 14});
    descricao.field = QStringLiteral("DESCRICAO_ERRO");
    descricao.wordWrap = true;
    descricao.stretch = true;

    report::Band& rodape = Relatorio.addBand(report::BandType::PageFooter, QStringLiteral("QRBand4"), 20);
    texto(rodape, QStringLiteral("QRLabel6"), QStringLiteral("Página:"), {largura - 90, 2, 50, 16});
    rodape.add<report::SysData>(QStringLiteral("QRSysData2"), {largura - 38, 2, 38, 16}).data =
        report::SysDataKind::PageNumber;

    m_linhas = std::make_unique<report::DatasetRowSource>(Q_Inconsistencia);
    Relatorio.setSource(m_linhas.get());
    Relatorio.beforePrint = [this](report::Report& r) { RelatorioBeforePrint(r); };
}

// The company and the period of the header, read on the dialogs' database.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    db::Query q(&BancoFramework());
    q.SQL.Add(QStringLiteral("SELECT SYSDATE AGORA, KORDA.PKG_KORDA.Get_Empresa EMPRESA FROM DUAL"));
    q.Open();
    const QString hoje = rtl::DateToStr(q.FieldByName(QStringLiteral("AGORA")).AsDateTime());
    const double empresa = q.FieldByName(QStringLiteral("EMPRESA")).AsFloat();
    db::Query nome(&BancoFramework());
    nome.SQL.Add(
        QStringLiteral("SELECT RAZAO_SOCIAL FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"));
    nome.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
    nome.Open();
    sEmpresaContabil = empresa <= 0     ? QStringLiteral("<Todas>")
                       : nome.IsEmpty() ? QString()
                                        : nome.Fields(0).AsString().toUpper();
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject*) {}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report&)
{
    QRLabelEmpresa->text = sEmpresaContabil;
    QRLabelPeriodo->text = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*)
{
    ImprimeDocumentoDireto(report::generate(Relatorio));
}

// The grid is a child widget, freed after the members it shows.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    Relatorio.setSource(nullptr);
    DBGrid1->setDataSource(nullptr);
}
