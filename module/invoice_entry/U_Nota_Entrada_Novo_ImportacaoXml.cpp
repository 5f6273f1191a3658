// The workspace's "Importação XML" tab: the documents addressed to the
// company that have no incoming invoice yet, their selection, ignoring,
// exports and manifest history.
#include "module/invoice_entry/U_Nota_Entrada_Novo_ImportacaoXml.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/xml_import/U_HistoricoManifesto.h"
#include "module/xml_import/U_Nota_Entrada_ExportarXml.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridHint.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Ignorada = QStringLiteral("\"Importação de XML ignorada\"");
// "XML Baixado Manual": red 162, green 48, blue 222.
constexpr ui::TColor clXmlManual = 14561442;

QToolButton* botaoAba(QWidget* parent, QLayout* layout, const QString& nome, const QString& texto,
                      const QString& dica = {})
{
    auto* b = ui::create<QToolButton>(parent, nome);
    b->setText(texto);
    b->setToolTip(dica);
    layout->addWidget(b);
    return b;
}

QLabel* legenda(QWidget* parent, QLayout* layout, const QString& nome, const QString& texto, ui::TColor cor)
{
    auto* l = ui::create<QLabel>(parent, nome);
    l->setText(texto);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    ui::setFontColor(l, cor);
    layout->addWidget(l);
    return l;
}

ui::GridColumn coluna(const char* campo, const char* titulo, bool visivel = true)
{
    ui::GridColumn c;
    c.FieldName = QString::fromUtf8(campo);
    c.Caption = QString::fromUtf8(titulo);
    c.Visible = visivel;
    c.ReadOnly = true;
    return c;
}

bool TemHistorico(const QString& MDe)
{
    return MDe == u"Sim" || MDe == u"Sim/Confirmado";
}

} // namespace

void TF_Nota_Entrada_Novo::CriaAbaImportacaoXml()
{
    auto* xml = new QVBoxLayout(tsImportacaoXML);
    auto* filtros = new QHBoxLayout;
    xml->addLayout(filtros);
    Label4 = ui::create<QLabel>(tsImportacaoXML, QStringLiteral("Label4"));
    Label4->setText(QStringLiteral("Período Emissão"));
    filtros->addWidget(Label4);
    for (auto [edit, nome] :
         {std::pair{&cxDataInicial, "cxDataInicial"}, std::pair{&cxDataFinal, "cxDataFinal"}}) {
        *edit = ui::create<ui::DateEdit>(tsImportacaoXML, QString::fromUtf8(nome));
        ui::fitDateWidth(*edit);
        filtros->addWidget(*edit);
    }
    cbExibiDocumentosImportacaoXmllgnorada =
        ui::create<QCheckBox>(tsImportacaoXML, QStringLiteral("cbExibiDocumentosImportacaoXmllgnorada"));
    cbExibiDocumentosImportacaoXmllgnorada->setText(
        QStringLiteral("Exibir documentos com importação de XML ignorada"));
    filtros->addWidget(cbExibiDocumentosImportacaoXmllgnorada);
    btnIgnorarImportacao =
        botaoAba(tsImportacaoXML, filtros, QStringLiteral("btnIgnorarImportacao"),
                 QStringLiteral("Ignorar Importação"), QStringLiteral("Marcar documento como ") + Ignorada);
    btnDesfazerIgnorarImportacao =
        botaoAba(tsImportacaoXML, filtros, QStringLiteral("btnDesfazerIgnorarImportacao"),
                 QStringLiteral("Desfazer Ignorar Importação"),
                 QStringLiteral("Desmarcar documento como ") + Ignorada);
    filtros->addStretch(1);

    auto* botoes = new QHBoxLayout;
    xml->addLayout(botoes);
    b_SelecionarTodos = botaoAba(tsImportacaoXML, botoes, QStringLiteral("b_SelecionarTodos"),
                                 QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = botaoAba(tsImportacaoXML, botoes, QStringLiteral("b_DesmarcarTodos"),
                                QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = botaoAba(tsImportacaoXML, botoes, QStringLiteral("b_InverterSelecao"),
                                 QStringLiteral("Inverter Seleção"));
    b_mde = botaoAba(tsImportacaoXML, botoes, QStringLiteral("b_mde"), QStringLiteral("Manifestação"));
    btnExportaExcel = botaoAba(tsImportacaoXML, botoes, QStringLiteral("btnExportaExcel"),
                               QStringLiteral("Excel"), QStringLiteral("Exportar para Excel"));
    btnExportarXML = botaoAba(tsImportacaoXML, botoes, QStringLiteral("btnExportarXML"),
                              QStringLiteral("XML"), QStringLiteral("Exportar XML em pasta local"));
    botoes->addStretch(1);

    grd_ImportacaoXml = ui::create<ui::DataGrid>(tsImportacaoXML, QStringLiteral("grd_ImportacaoXml"));
    grd_ImportacaoXml->view()->setObjectName(QStringLiteral("view_ImportacaoXml"));
    ui::GridColumn check = coluna("check", "");
    check.Kind = ui::ColumnKind::CheckBox;
    check.ValueChecked = QStringLiteral("1");
    check.ValueUnchecked = QStringLiteral("0");
    check.ReadOnly = false;
    check.Width = 24;
    grd_ImportacaoXml->addColumn(check);
    for (const ui::GridColumn& c :
         {coluna("CHAVE", "Chave"), coluna("DTEMISSAO", "Emissão"), coluna("ESPECIE", "Esp."),
          coluna("SERIE", "Série"), coluna("NNF", "Documento"), coluna("SITUACAO", "Situação"),
          coluna("VALORTOTAL", "Valor Total"), coluna("CNPJ", "CNPJ / CPF"),
          coluna("NOMEEMITENTE", "Nome Emitente"), coluna("MDEDESCRICAO", "MDe"), coluna("XML", "XML"),
          coluna("MULTICTE", "Deruv Uva"), coluna("MDE", "", false), coluna("CADASTRADO", "", false),
          coluna("EVENTO", "", false), coluna("ARQUIVO_XML_INVALIDO", "", false),
          coluna("CIENCIAOPERACAO_CONFIRMADA", "", false), coluna("ID_MDECONSULTARETORNO", "", false),
          coluna("ORIGEM_XML", "", false)})
        grd_ImportacaoXml->addColumn(c);
    // Rows with a manifest history show their event as the history's button.
    ui::GridColumn& mde = *grd_ImportacaoXml->ColumnByFieldName(QStringLiteral("MDEDESCRICAO"));
    mde.Kind = ui::ColumnKind::Button;
    mde.ButtonCaption = QString();
    grd_ImportacaoXml->ColumnByFieldName(QStringLiteral("VALORTOTAL"))->DisplayFormat =
        QStringLiteral("###,###,##0.00");
    grd_ImportacaoXml->applyColumns();
    grd_ImportacaoXml->addBand({QString(), 0, 8});
    grd_ImportacaoXml->addBand({QStringLiteral("Emitente"), 8, 3});
    grd_ImportacaoXml->addBand({QString(), 11, 2});
    grd_ImportacaoXml->setDataSource(&DS_ImportaXML);
    ui::setColumnHint(*grd_ImportacaoXml->model(), QStringLiteral("MDEDESCRICAO"),
                      QStringLiteral("Clique aqui para visualizar os Detalhes da Manifestação"),
                      QStringLiteral("Histórico de Manifesto"));
    xml->addWidget(grd_ImportacaoXml, 1);

    auto* legendas = new QHBoxLayout;
    xml->addLayout(legendas);
    lbPendente = legenda(tsImportacaoXML, legendas, QStringLiteral("lbPendente"), QStringLiteral("Pendente"),
                         ui::clRed);
    lbManifestado = legenda(tsImportacaoXML, legendas, QStringLiteral("lbManifestado"),
                            QStringLiteral("Manifestado"), ui::clFuchsia);
    lbManifestadoConfirmado = legenda(tsImportacaoXML, legendas, QStringLiteral("lbManifestadoConfirmado"),
                                      QStringLiteral("Manifestado e Confirmado"), ui::clGreen);
    lbManifestadoDesconhecimento =
        legenda(tsImportacaoXML, legendas, QStringLiteral("lbManifestadoDesconhecimento"),
                QStringLiteral("Manifestado - Desconhecimento ou Operação não realizada"), ui::clBlack);
    lbXmlAutomatico = legenda(tsImportacaoXML, legendas, QStringLiteral("lbXmlAutomatico"),
                              QStringLiteral("XML Baixado Automático"), ui::clBlue);
    lbXmlManual = legenda(tsImportacaoXML, legendas, QStringLiteral("lbXmlManual"),
                          QStringLiteral("XML Baixado Manual"), clXmlManual);
    legendas->addStretch(1);

    ProgressBar1 = ui::create<QProgressBar>(tsImportacaoXML, QStringLiteral("ProgressBar1"));
    ui::setShown(ProgressBar1, false);
    xml->addWidget(ProgressBar1);
    redtResultado = ui::create<QPlainTextEdit>(tsImportacaoXML, QStringLiteral("redtResultado"));
    redtResultado->setReadOnly(true);
    redtResultado->setMaximumHeight(100);
    xml->addWidget(redtResultado);

    Q_ImportaXML.SetCachedUpdates(true);
}

void TF_Nota_Entrada_Novo::LigaEventosImportacaoXml()
{
    LigaClique(cbExibiDocumentosImportacaoXmllgnorada,
               [this](QObject* s) { cbExibiDocumentosImportacaoXmllgnoradaClick(s); });
    LigaClique(btnIgnorarImportacao, [this](QObject* s) { btnIgnorarImportacaoClick(s); });
    LigaClique(btnDesfazerIgnorarImportacao, [this](QObject* s) { btnDesfazerIgnorarImportacaoClick(s); });
    LigaClique(b_SelecionarTodos, [this](QObject*) { MarcaSelecaoImportacaoXml(1); });
    LigaClique(b_DesmarcarTodos, [this](QObject*) { MarcaSelecaoImportacaoXml(0); });
    LigaClique(b_InverterSelecao, [this](QObject*) { InverteSelecaoImportacaoXml(); });
    LigaClique(b_mde, [this](QObject* s) { b_mdeClick(s); });
    LigaClique(btnExportaExcel, [this](QObject* s) { btnExportaExcelClick(s); });
    LigaClique(btnExportarXML, [this](QObject* s) { btnExportarXMLClick(s); });
    // A selection the user changes is checked at once; the walks of the
    // selection buttons are not.
    Q_ImportaXML.AfterPost = [this](db::Dataset& d) {
        if (!m_marcandoSelecao)
            ValidaEspecieSelecionada(d.FieldByName(QStringLiteral("ESPECIE")).AsString());
    };
    grd_ImportacaoXml->model()->OnCellStyle = [this](int row, int column, ui::CellStyle& style) {
        ui::DatasetModel* m = grd_ImportacaoXml->model();
        const auto texto = [m, row](const char* campo) {
            return m->valueAt(row, QString::fromUtf8(campo)).toString();
        };
        const TEstiloImportacaoXml e = EstiloLinhaImportacaoXml(
            {texto("MDE"), texto("XML"), texto("CADASTRADO"), texto("EVENTO"),
             texto("CIENCIAOPERACAO_CONFIRMADA"), texto("ORIGEM_XML"), texto("SITUACAO")},
            texto("ARQUIVO_XML_INVALIDO"));
        const std::pair<TLegendaImportacaoXml, QLabel*> legendas[] = {
            {TLegendaImportacaoXml::Pendente, lbPendente},
            {TLegendaImportacaoXml::Manifestado, lbManifestado},
            {TLegendaImportacaoXml::ManifestadoConfirmado, lbManifestadoConfirmado},
            {TLegendaImportacaoXml::ManifestadoDesconhecimento, lbManifestadoDesconhecimento},
            {TLegendaImportacaoXml::XmlBaixadoAutomatico, lbXmlAutomatico},
            {TLegendaImportacaoXml::XmlBaixadoManual, lbXmlManual}};
        style.FontColor = ui::clBlack;
        for (const auto& [l, rotulo] : legendas)
            if (l == e.Legenda)
                style.FontColor = ui::fontColor(rotulo);
        style.StrikeOut = e.Riscado;
        if (m->column(column).FieldName == u"MDEDESCRICAO")
            style.ShowButton = TemHistorico(texto("MDE"));
    };
    grd_ImportacaoXml->OnButtonClick = [this](ui::DataGrid* g, int row, int) {
        g->model()->setCurrentRow(row);
        cxEditRepository1ButtonItem1PropertiesButtonClick();
    };

    // The invoice list's "MDe" opens the same history.
    if (ui::GridColumn* c = grd_NotasEntrada->ColumnByFieldName(QStringLiteral("ULTIMO_EVENTO"))) {
        c->Kind = ui::ColumnKind::Button;
        c->ButtonCaption = QString();
        grd_NotasEntrada->applyColumns();
    }
    auto corNotas = std::move(grd_NotasEntrada->model()->OnCellStyle);
    grd_NotasEntrada->model()->OnCellStyle = [this, corNotas](int row, int column, ui::CellStyle& style) {
        if (corNotas)
            corNotas(row, column, style);
        ui::DatasetModel* m = grd_NotasEntrada->model();
        if (m->column(column).FieldName == u"ULTIMO_EVENTO")
            style.ShowButton = TemHistorico(m->valueAt(row, QStringLiteral("MDE")).toString());
    };
    grd_NotasEntrada->OnButtonClick = [this](ui::DataGrid* g, int row, int) {
        g->model()->setCurrentRow(row);
        cxEditRepository1ButtonItem1PropertiesButtonClick();
    };
}

void TF_Nota_Entrada_Novo::Q_ImportaXMLBeforeOpen(db::Dataset&)
{
    Q_ImportaXML.ParamByName(QStringLiteral("ignorar_importacao"))
        .SetAsInteger(cbExibiDocumentosImportacaoXmllgnorada->isChecked() ? 1 : 0);
}

void TF_Nota_Entrada_Novo::cbExibiDocumentosImportacaoXmllgnoradaClick(QObject* Sender)
{
    // The buttons follow the switch even when the refresh is refused.
    struct Botoes {
        TF_Nota_Entrada_Novo* f;
        ~Botoes() { f->SetaBotoesIntake(); }
    } botoes{this};
    btnLocalizaClick(Sender);
}

void TF_Nota_Entrada_Novo::MarcaLinhaImportacaoXml(int Valor)
{
    db::Field& marca = Q_ImportaXML.FieldByName(QStringLiteral("check"));
    if (marca.AsInteger() == Valor)
        return;
    Q_ImportaXML.Edit();
    marca.SetAsInteger(Valor);
    Q_ImportaXML.Post();
}

void TF_Nota_Entrada_Novo::MarcaSelecaoImportacaoXml(int Valor)
{
    if (!Q_ImportaXML.Active())
        return;
    const int atual = Q_ImportaXML.RecNo();
    m_marcandoSelecao = true;
    Q_ImportaXML.DisableControls();
    for (Q_ImportaXML.First(); !Q_ImportaXML.Eof(); Q_ImportaXML.Next())
        MarcaLinhaImportacaoXml(Valor);
    Q_ImportaXML.SetRecNo(atual);
    Q_ImportaXML.EnableControls();
    m_marcandoSelecao = false;
}

void TF_Nota_Entrada_Novo::InverteSelecaoImportacaoXml()
{
    if (!Q_ImportaXML.Active())
        return;
    const int atual = Q_ImportaXML.RecNo();
    m_marcandoSelecao = true;
    Q_ImportaXML.DisableControls();
    for (Q_ImportaXML.First(); !Q_ImportaXML.Eof(); Q_ImportaXML.Next())
        MarcaLinhaImportacaoXml(Q_ImportaXML.FieldByName(QStringLiteral("check")).AsInteger() == 1 ? 0 : 1);
    Q_ImportaXML.SetRecNo(atual);
    Q_ImportaXML.EnableControls();
    m_marcandoSelecao = false;
}

void TF_Nota_Entrada_Novo::ValidaEspecieSelecionada(const QString& Especie)
{
    ui::DatasetModel* m = grd_ImportacaoXml->model();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->valueAt(i, QStringLiteral("check")).toString() == u"1" &&
            m->valueAt(i, QStringLiteral("ESPECIE")).toString() != Especie) {
            RegistraResultadoImportacao(
                QStringLiteral("Não é permitido selecionar NF-e e CTe simultaneamente!"), Qt::red);
            m_marcandoSelecao = true;
            MarcaLinhaImportacaoXml(0);
            m_marcandoSelecao = false;
            return;
        }
}

int TF_Nota_Entrada_Novo::ContaSelecionadas() const
{
    const ui::DatasetModel* m = grd_ImportacaoXml->model();
    int n = 0;
    for (int i = 0; i < m->rowCount(); ++i)
        n += m->valueAt(i, QStringLiteral("check")).toString() == u"1";
    return n;
}

int TF_Nota_Entrada_Novo::ContaSelecionadasAutorizadas() const
{
    const ui::DatasetModel* m = grd_ImportacaoXml->model();
    int n = 0;
    for (int i = 0; i < m->rowCount(); ++i)
        n += m->valueAt(i, QStringLiteral("check")).toString() == u"1" &&
             m->valueAt(i, QStringLiteral("SITUACAO")).toString().toUpper() == u"AUTORIZADA";
    return n;
}

namespace {

void MarcaIgnorada(db::Database& Banco, const rtl::Variant& Id, int Valor)
{
    db::Params p;
    p.CreateParam(QStringLiteral("id_mdeconsultaretorno")).SetValue(Id);
    Banco.Execute(QStringLiteral("UPDATE korda_fis.mde_consultaretorno SET ignorar_importacao = %1\n"
                                 "WHERE id_mdeconsultaretorno = :id_mdeconsultaretorno")
                      .arg(Valor),
                  p);
}

} // namespace

void TF_Nota_Entrada_Novo::btnIgnorarImportacaoClick(QObject* Sender)
{
    if (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja realmente marcar esse documento como ") + Ignorada + u'?',
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    MarcaIgnorada(Data_Base, Q_ImportaXML.FieldByName(QStringLiteral("ID_MDECONSULTARETORNO")).Value(), 1);
    btnLocalizaClick(Sender);
}

void TF_Nota_Entrada_Novo::btnDesfazerIgnorarImportacaoClick(QObject* Sender)
{
    if (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja realmente desmarcar esse documento como ") + Ignorada + u'?',
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    MarcaIgnorada(Data_Base, Q_ImportaXML.FieldByName(QStringLiteral("ID_MDECONSULTARETORNO")).Value(), 0);
    btnLocalizaClick(Sender);
}

void TF_Nota_Entrada_Novo::btnExportaExcelClick(QObject*)
{
    if (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())
        return;
    ExportaGridExcel(*grd_ImportacaoXml);
}

void TF_Nota_Entrada_Novo::btnExportarXMLClick(QObject*)
{
    QList<QPair<QString, QColor>> cores;
    for (const auto& [letra, caixa] :
         {std::pair{u"A", CkbAbertas}, std::pair{u"V", CkbAdvertencia}, std::pair{u"D", CkbDivergentes},
          std::pair{u"C", CkbCanceladas}, std::pair{u"R", CkbDenegadas}, std::pair{u"F", CkbFechadas}}) {
        const ui::TColor c = ui::fontColor(caixa);
        if (c != ui::clDefault)
            cores.append({QString::fromUtf16(letra), ui::toQColor(c)});
    }
    // The list's formats and masks are the workspace's invoice list's.
    AbreExportarXml(this, cores,
                    [this](TF_Nota_Entrada_ExportarXml& f) { Q_Nota_EntradaAfterOpen(f.Q_Nota_Entrada); });
}

void TF_Nota_Entrada_Novo::cxEditRepository1ButtonItem1PropertiesButtonClick()
{
    if (pgPrincipal->activePage() == tsNotasEntrada) {
        if (!Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty())
            return;
        AbreHistoricoManifesto(this,
                               Q_Nota_Entrada.FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).AsString(),
                               true, Q_Nota_Entrada.FieldByName(QStringLiteral("ESPECIE")).AsString(),
                               QString::number(Dados.EmpresaSelecionada()));
        return;
    }
    if (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())
        return;
    AbreHistoricoManifesto(this, Q_ImportaXML.FieldByName(QStringLiteral("CHAVE")).AsString(), false);
}
