/*
 * Lists the entry invoices of a company and period and writes the stored XML of the marked ones to
 * folders under the company's base path. AbreExportarXml builds the window, sets the dates and
 * loads the data through AtualizaDados, which picks the company and has AbreNotas run the invoice
 * query. Marks live in the CHECK field of that query, where the selection buttons set them and the
 * export reads and clears them. The current record of Q_Empresa supplies the path and tax number,
 * so it has to follow the company combo. The legend labels also hold the colours used for the grid
 * rows.
 */
#include "module/xml_import/U_Nota_Entrada_ExportarXml.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/framework/U_Utilitarios.h"
#include "module/xml_import/U_EspacoNotasEntrada.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

TF_Nota_Entrada_ExportarXml* F_Nota_Entrada_ExportarXml = nullptr;

namespace {

// The union adds company 0, '<Todas>', which stands for all companies and has no path, so the
// export stops at its path check while that entry is chosen. It also means the list has at least
// one row. The left join keeps companies without a parameter row; their path is null. Company 3 is
// listed with the prefix '(03) '.
constexpr char16_t SQLEmpresa[] =
    u"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CAMINHO_BASE, CGC FROM (\n"
    u"  SELECT E.CODIGO_EMPRESA, '(' || TRIM(TO_CHAR(E.CODIGO_EMPRESA, '09')) || ') ' || E.RAZAO_SOCIAL "
    u"RAZAO_SOCIAL,\n"
    u"         PL.CAMINHO_BASE, E.CGC\n"
    u"    FROM KORDA_FIS.EMPRESA E\n"
    u"    LEFT JOIN KORDA_FIS.PARAMETRO_LIVROS PL ON PL.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
    u"   WHERE KORDA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
    u"  UNION ALL\n"
    u"  SELECT 0, '<Todas>', NULL, NULL FROM DUAL)\n"
    u" ORDER BY RAZAO_SOCIAL";

// Entry days are compared without their time, so the period's last day is
// listed whole.
constexpr char16_t SQLNotas[] =
    u"SELECT 0 \"CHECK\", N.*,\n"
    u"       NVL(MD.CODIGO, MDC.CODIGO) CODIGO_MODELO_DOCUMENTO,\n"
    u"       SUBSTR(DECODE(NF.EMITENTE, 0, KORDA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'),\n"
    u"              KORDA_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE')), 1, 255) DESC_SITUACAO,\n"
    u"       DECODE(NF.EMITENTE, 0, SUBSTR(KORDA_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NF.FORMA_EMISSAO, 1)), 1, "
    u"255),\n"
    u"              NULL) DESC_FORMA_EMISSAO,\n"
    u"       SUBSTR(CAT.DESCRICAO, 1, 40) NOME_CATEGORIA,\n"
    u"       DECODE(F.CODIGO_FORNECEDOR, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR) "
    u"CODIGO_CLIENTE_FORNECEDOR,\n"
    u"       DECODE(F.CODIGO_FORNECEDOR, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) NOME_CLIENTE_FORNECEDOR,\n"
    u"       DECODE(NF.ID_NOTA_FISCAL, NULL, NULL,\n"
    u"              NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY HH24:MI')) CRIACAO,\n"
    u"       DECODE(N.IMPORTADA, 1, 'Sim', 'Não') IMPORTADA_D,\n"
    u"       DECODE(HM.EVENTO, '1', 'Confirmação da Operação', 'CO', 'Confirmação da Operação',\n"
    u"              '2', 'Ciência da Operação', 'CC', 'Ciência da Operação', '3', 'Desconhecimento',\n"
    u"              'DO', 'Desconhecimento', '4', 'Operação não Realizada', 'OR', 'Operação não Realizada',\n"
    u"              'X', 'Desacordo') ULTIMO_EVENTO,\n"
    u"       (SELECT SUM(T.VALOR) FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"         WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) VALOR_TITULO,\n"
    u"       X.ARQUIVO_XML DOWNLOAD, X.CHAVE\n"
    u"  FROM KORDA_MAT.NOTA_ENTRADA N\n"
    u"  JOIN KORDA_FIS.MDE_XMLNFE X ON X.ID_XMLNFE =\n"
    u"       (SELECT MAX(X2.ID_XMLNFE) FROM KORDA_FIS.MDE_XMLNFE X2 WHERE X2.CHAVE = "
    u"N.CHAVE_ACESSO_NFE)\n"
    u"  LEFT JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = "
    u"N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
    u"  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = "
    u"N.ID_MODELO_DOCUMENTO_EFD\n"
    u"  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = "
    u"CAT.ID_MODELO_DOCUMENTO_EFD\n"
    u"  LEFT JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
    u"  LEFT JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
    u"  LEFT JOIN KORDA_NFE.HISTORICO_MANIFESTO HM ON HM.ID_HISTORICO_MANIFESTO =\n"
    u"       (SELECT MAX(H2.ID_HISTORICO_MANIFESTO) FROM KORDA_NFE.HISTORICO_MANIFESTO H2\n"
    u"         WHERE H2.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)\n"
    u" WHERE (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)\n"
    u"   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORDA.EMPRESAS_PERMITIDAS EP)\n"
    u"   AND N.ORIGEM IN ('M', 'D', 'R', 'A')\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_VEN.DEVOLUCAO_CLIENTE DC\n"
    u"                    WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
    u"   AND TRUNC(N.DATA_ENTRADA) BETWEEN TRUNC(:DATA_INICIAL) AND TRUNC(:DATA_FINAL)\n"
    u" ORDER BY N.DATA_ENTRADA, N.SEQUENCIAL_NOTA_ENTRADA";

// Puts the colour in the label's palette rather than in a style sheet, because CorSituacao reads
// it back from there and AbreExportarXml may replace it.
QLabel* Legenda(QWidget* Pai, QLayout* Caixa, const QString& Nome, const QString& Texto, const QColor& Cor)
{
    auto* l = ui::create<QLabel>(Pai, Nome);
    l->setText(Texto);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Cor);
    l->setPalette(p);
    Caixa->addWidget(l);
    return l;
}

QToolButton* Botao(QWidget* Pai, QLayout* Caixa, const QString& Nome, const QString& Texto)
{
    auto* b = ui::create<QToolButton>(Pai, Nome);
    b->setText(Texto);
    Caixa->addWidget(b);
    return b;
}

} // namespace

// Builds the widgets and connects the events but opens no query. The first load comes from
// AtualizaDados, once the dates have been set.
TF_Nota_Entrada_ExportarXml::TF_Nota_Entrada_ExportarXml(QWidget* AOwner)
    : TF_DetailGrid5(AOwner)
    , Q_Empresa(&Banco())
    , Q_Nota_Entrada(&Banco())
    , DS_Empresa(&Q_Empresa)
    , DS_Nota_Entrada(&Q_Nota_Entrada)
{
    setObjectName(u"F_Nota_Entrada_ExportarXml"_s);
    setWindowTitle(u"Exportar XML"_s);
    MostraBotao(B_Novo, false);
    // The save button of the base form serves as the export button here, so its click ends up in
    // B_GravaClick.
    B_Grava->setText(u"&Exportar"_s);
    B_Grava->setToolTip(u"Exportar XML para a Caminho configurado nos Parâmetros Fiscais"_s);
    Q_Empresa.SQL.SetText(QString::fromUtf16(SQLEmpresa));
    // An invoice is listed only if MDE_XMLNFE has a row for its access key, because that join is
    // an inner one. When a key has several rows, the one with the highest id supplies the XML text
    // and the CHAVE used as file name.
    Q_Nota_Entrada.SQL.SetText(QString::fromUtf16(SQLNotas));
    // CHECK is a constant 0 in the select and not a table column. Cached updates let PoeMarca edit
    // and post it in memory, and nothing here applies those edits to the database.
    Q_Nota_Entrada.SetCachedUpdates(true);

    auto* caixa = new QVBoxLayout(Panel_Client);
    auto* topo = new QHBoxLayout;
    auto* rotuloEmpresa = ui::create<QLabel>(Panel_Client, u"Label1"_s);
    rotuloEmpresa->setText(u"E&mpresa"_s);
    topo->addWidget(rotuloEmpresa);
    Combo_Empresa = ui::create<ui::DataLookupCombo>(Panel_Client, u"Combo_Empresa"_s);
    Combo_Empresa->setListSource(&DS_Empresa);
    Combo_Empresa->setKeyField(u"CODIGO_EMPRESA"_s);
    Combo_Empresa->setListField(u"RAZAO_SOCIAL"_s);
    Combo_Empresa->setMinimumWidth(300);
    rotuloEmpresa->setBuddy(Combo_Empresa);
    topo->addWidget(Combo_Empresa);
    auto* rotuloPeriodo = ui::create<QLabel>(Panel_Client, u"Label2"_s);
    rotuloPeriodo->setText(u"Período Entrada"_s);
    topo->addWidget(rotuloPeriodo);
    DataInicialEd = ui::create<ui::DateEdit>(Panel_Client, u"DataInicialEd"_s);
    DataFinalEd = ui::create<ui::DateEdit>(Panel_Client, u"DataFinalEd"_s);
    for (ui::DateEdit* d : {DataInicialEd, DataFinalEd}) {
        ui::fitDateWidth(d);
        topo->addWidget(d);
    }
    auto* rotuloCaminho = ui::create<QLabel>(Panel_Client, u"Label3"_s);
    rotuloCaminho->setText(u"Caminho"_s);
    topo->addWidget(rotuloCaminho);
    lbCaminho = ui::create<QLabel>(Panel_Client, u"lbCaminho"_s);
    lbCaminho->setStyleSheet(u"font-weight: bold; color: blue"_s);
    topo->addWidget(lbCaminho, 1);
    caixa->addLayout(topo);

    view_NotasEntrada = ui::create<ui::DataGrid>(Panel_Client, u"view_NotasEntrada"_s);
    // The checked and unchecked texts must match the 1 and 0 that the query selects and PoeMarca
    // writes, as the count and the export look for 1.
    ui::GridColumn marca;
    marca.FieldName = u"CHECK"_s;
    marca.Caption = QString();
    marca.Kind = ui::ColumnKind::CheckBox;
    marca.ValueChecked = u"1"_s;
    marca.ValueUnchecked = u"0"_s;
    marca.Width = 24;
    view_NotasEntrada->addColumn(marca);
    for (const auto& [campo, titulo] :
         {std::pair{u"CODIGO_EMPRESA", u"Emp."}, std::pair{u"CODIGO_MODELO_DOCUMENTO", u"Mod."},
          std::pair{u"ESPECIE", u"Esp."}, std::pair{u"SERIE", u"Série"},
          std::pair{u"NOTA_ENTRADA", u"Documento"}, std::pair{u"DESC_SITUACAO", u"Situação"},
          std::pair{u"DESC_FORMA_EMISSAO", u"Modo"}, std::pair{u"NOME_CATEGORIA", u"Categoria"},
          std::pair{u"CODIGO_CLIENTE_FORNECEDOR", u"Remetente"},
          std::pair{u"NOME_CLIENTE_FORNECEDOR", u"Razão Social"}, std::pair{u"DATA_EMISSAO", u"Emissão"},
          std::pair{u"DATA_ENTRADA", u"Entrada"}, std::pair{u"VALOR_TOTAL", u"Valor Total"},
          std::pair{u"CHAVE_ACESSO_NFE", u"Chave de Acesso"}, std::pair{u"CRIACAO", u"Criação"},
          std::pair{u"IMPORTADA_D", u"Importada"}, std::pair{u"ULTIMO_EVENTO", u"MDe"},
          std::pair{u"SITUACAO", u"Situação"}, std::pair{u"SEQUENCIAL_NOTA_ENTRADA", u"Sequencial"}}) {
        const int i = view_NotasEntrada->addColumn(QString::fromUtf16(campo), QString::fromUtf16(titulo));
        // Only the mark column can be edited; the invoice data is for reading.
        view_NotasEntrada->Columns(i).ReadOnly = true;
        // SITUACAO carries the one-letter code that picks the row colour, while the user sees the
        // description in DESC_SITUACAO under the same caption.
        view_NotasEntrada->Columns(i).Visible =
            QStringView(campo) != u"SITUACAO" && QStringView(campo) != u"SEQUENCIAL_NOTA_ENTRADA";
    }
    view_NotasEntrada->applyColumns();
    view_NotasEntrada->setDataSource(&DS_Nota_Entrada);
    // The style is taken from the row being painted and not from the current record, so painting
    // does not move the query's cursor.
    view_NotasEntrada->model()->OnCellStyle = [this](int row, int, ui::CellStyle& style) {
        const QColor cor = CorSituacao(view_NotasEntrada->model()->valueAt(row, u"SITUACAO"_s).toString());
        style.FontColor = cor.isValid() ? ui::fromQColor(cor) : ui::clBlack;
    };
    caixa->addWidget(view_NotasEntrada, 1);

    auto* rodape = new QHBoxLayout;
    lbLegendaAbertas = Legenda(Panel_Client, rodape, u"lbLegendaAbertas"_s, u"Abertas"_s, Qt::black);
    lbLegendaDivergentes =
        Legenda(Panel_Client, rodape, u"lbLegendaDivergentes"_s, u"Divergentes"_s, Qt::red);
    lbLegendaCanceladas = Legenda(Panel_Client, rodape, u"lbLegendaCanceladas"_s, u"Canceladas"_s, Qt::gray);
    lbLegendaFechadas = Legenda(Panel_Client, rodape, u"lbLegendaFechadas"_s, u"Fechadas"_s, Qt::blue);
    lbLegendaAdvertencias = Legenda(Panel_Client, rodape, u"lbLegendaAdvertencias"_s, u"Advertências"_s,
                                    QColor(0xff, 0x80, 0x00));
    lbLegendaDenegadas = Legenda(Panel_Client, rodape, u"lbLegendaDenegadas"_s, u"Denegadas"_s, Qt::darkRed);
    rodape->addStretch(1);
    b_SelecionarTodos = Botao(Panel_Client, rodape, u"b_SelecionarTodos"_s, u"Selecionar Todos"_s);
    b_DesmarcarTodos = Botao(Panel_Client, rodape, u"b_DesmarcarTodos"_s, u"Desmarcar Todos"_s);
    b_InverterSelecao = Botao(Panel_Client, rodape, u"b_InverterSelecao"_s, u"Inverter Seleção"_s);
    caixa->addLayout(rodape);

    LigaClique(b_SelecionarTodos, [this](QObject*) { MarcaSelecaoNotas(1); });
    LigaClique(b_DesmarcarTodos, [this](QObject*) { MarcaSelecaoNotas(0); });
    LigaClique(b_InverterSelecao, [this](QObject*) { InverteSelecaoNotas(); });
    LigaClique(Combo_Empresa, [this](QObject*) { Combo_EmpresaCloseUp(); });
    // Leaving either date field reloads the companies and the invoices, so marks set before that
    // are lost with the old result.
    for (ui::DateEdit* d : {DataInicialEd, DataFinalEd})
        ui::events(d).OnExit = [this](QObject*) { AtualizaDados(); };
    // Keeps the path label in step with each move in the company query, including moves made by
    // Locate.
    Q_Empresa.AfterScroll = [this](db::Dataset&) { MostraCaminho(); };
}

TF_Nota_Entrada_ExportarXml::~TF_Nota_Entrada_ExportarXml()
{
    // The data sources are members and are destroyed before the base class deletes the child
    // widgets, so the grid and the combo have to let go of them first.
    view_NotasEntrada->setDataSource(nullptr);
    Combo_Empresa->setListSource(nullptr);
    // Clears the global pointer only when it refers to this window, so destroying one instance
    // does not wipe a pointer to another.
    if (F_Nota_Entrada_ExportarXml == this)
        F_Nota_Entrada_ExportarXml = nullptr;
}

void TF_Nota_Entrada_ExportarXml::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    OrdenaBotoesBarra(ToolBar1);
}

// Turns a situation code into the current colour of its legend label. Reading the label instead of
// a fixed table means that colours set by AbreExportarXml reach the rows as well. The whole text
// must equal the letter, so an empty or longer code gives black.
QColor TF_Nota_Entrada_ExportarXml::CorSituacao(const QString& Situacao) const
{
    const std::pair<char16_t, QLabel*> legendas[] = {
        {u'D', lbLegendaDivergentes},  {u'A', lbLegendaAbertas},    {u'F', lbLegendaFechadas},
        {u'V', lbLegendaAdvertencias}, {u'C', lbLegendaCanceladas}, {u'R', lbLegendaDenegadas}};
    for (const auto& [letra, rotulo] : legendas)
        if (Situacao == QString(QChar(letra)))
            return rotulo->palette().color(QPalette::WindowText);
    return QColor(Qt::black);
}

void TF_Nota_Entrada_ExportarXml::MostraCaminho()
{
    // The scroll event can fire while the company query is closed or empty; the label is blank
    // then, and no field is read.
    lbCaminho->setText(Q_Empresa.Active() && !Q_Empresa.IsEmpty()
                           ? Q_Empresa.FieldByName(u"CAMINHO_BASE"_s).AsString()
                           : QString());
}

// Runs the invoice query for one company and the period in the date fields. A null company becomes
// 0, which the query takes as all permitted companies. Each run brings CHECK back as 0, so no mark
// survives it.
void TF_Nota_Entrada_ExportarXml::AbreNotas(const rtl::Variant& Empresa)
{
    Q_Nota_Entrada.Close();
    Q_Nota_Entrada.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(Empresa.isNull() ? 0 : Empresa.toFloat());
    // The integer part of the date value is the day, so 45000.75 becomes 45000 and a time of day
    // plays no part in the period.
    Q_Nota_Entrada.ParamByName(u"DATA_INICIAL"_s).SetAsDateTime(std::floor(DataInicialEd->Date()));
    Q_Nota_Entrada.ParamByName(u"DATA_FINAL"_s).SetAsDateTime(std::floor(DataFinalEd->Date()));
    Q_Nota_Entrada.Open();
}

// Reloads everything in a fixed order: companies, chosen company, combo, path, then invoices. The
// company comes from the entry invoice space when that has notes open, otherwise from the current
// company, so a choice made in the combo is replaced.
void TF_Nota_Entrada_ExportarXml::AtualizaDados()
{
    Q_Empresa.Close();
    Q_Empresa.Open();
    // The first test checks that the callback is set, since calling an empty one would throw; the
    // second checks what it returns.
    const double empresa = EspacoNotasEntrada().notas && EspacoNotasEntrada().notas()
                               ? EspacoNotasEntrada().empresaSelecionada()
                               : EmpresaAtual().toFloat();
    // The wanted company may be absent, as the query lists only those the user has permission for.
    // The first row is used then, so the combo, the path and the invoices still agree on one
    // company.
    if (!Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {rtl::Variant(empresa)}))
        Q_Empresa.First();
    Combo_Empresa->setKeyValue(Q_Empresa.FieldByName(u"CODIGO_EMPRESA"_s).AsVariant());
    MostraCaminho();
    AbreNotas(Q_Empresa.FieldByName(u"CODIGO_EMPRESA"_s).AsVariant());
}

void TF_Nota_Entrada_ExportarXml::Combo_EmpresaCloseUp()
{
    // Moves the company query to the chosen row, because the export reads the path and tax number
    // from there and not from the combo. A null key leaves the row alone, and AbreNotas then lists
    // all companies.
    if (!Combo_Empresa->KeyValue().isNull())
        Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {Combo_Empresa->KeyValue()});
    MostraCaminho();
    AbreNotas(Combo_Empresa->KeyValue());
}

// Writes the mark on the current invoice, so the caller must have placed the cursor. An equal
// value returns early, which spares a needless edit and post.
void TF_Nota_Entrada_ExportarXml::PoeMarca(int Valor)
{
    db::Field& marca = Q_Nota_Entrada.FieldByName(u"CHECK"_s);
    if (marca.AsInteger() == Valor)
        return;
    Q_Nota_Entrada.Edit();
    marca.SetAsInteger(Valor);
    Q_Nota_Entrada.Post();
}

// Gives all listed invoices the same mark, 1 or 0, by walking the query from first to last. A
// closed query is left alone, since it has no rows to walk.
void TF_Nota_Entrada_ExportarXml::MarcaSelecaoNotas(int Valor)
{
    if (!Q_Nota_Entrada.Active())
        return;
    const int atual = Q_Nota_Entrada.RecNo();
    // With the controls disabled the grid does not follow each step of the loop. The record number
    // saved above returns the user to the same row before the grid is enabled again.
    Q_Nota_Entrada.DisableControls();
    for (Q_Nota_Entrada.First(); !Q_Nota_Entrada.Eof(); Q_Nota_Entrada.Next())
        PoeMarca(Valor);
    Q_Nota_Entrada.SetRecNo(atual);
    Q_Nota_Entrada.EnableControls();
}

void TF_Nota_Entrada_ExportarXml::InverteSelecaoNotas()
{
    if (!Q_Nota_Entrada.Active())
        return;
    const int atual = Q_Nota_Entrada.RecNo();
    Q_Nota_Entrada.DisableControls();
    // A mark of 1 becomes 0 and any other value becomes 1, so marks 1, 0, 0 turn into 0, 1, 1.
    for (Q_Nota_Entrada.First(); !Q_Nota_Entrada.Eof(); Q_Nota_Entrada.Next())
        PoeMarca(Q_Nota_Entrada.FieldByName(u"CHECK"_s).AsInteger() == 1 ? 0 : 1);
    Q_Nota_Entrada.SetRecNo(atual);
    Q_Nota_Entrada.EnableControls();
}

// Counts through the grid's model and not the query, so the current record stays where it is. The
// value is compared as text, and only "1" counts.
int TF_Nota_Entrada_ExportarXml::ContaNotasSelecionadas()
{
    int n = 0;
    for (int i = 0; i < view_NotasEntrada->model()->rowCount(); ++i)
        if (view_NotasEntrada->model()->valueAt(i, u"CHECK"_s).toString() == u"1")
            ++n;
    return n;
}

// Checks the marks and the path, asks for confirmation, and only then writes the files. Each
// refusal leaves through Abort, so the lines after a check may rely on it having passed.
void TF_Nota_Entrada_ExportarXml::B_GravaClick(QObject*)
{
    if (ContaNotasSelecionadas() == 0) {
        ui::MessageBox(u"Não há notas fiscais selecionadas."_s, u"Informação"_s, ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    const QString base = Q_Empresa.FieldByName(u"CAMINHO_BASE"_s).AsString();
    // A path that is null or just spaces stops the export here. That is the case for a company
    // with no path set and for the '<Todas>' entry.
    if (base.trimmed().isEmpty()) {
        ui::MessageBox(
            u"É necessário configurar o Caminho Base na aba \"Importação XML\" dos Parâmetros Fiscais."_s,
            u"Informação"_s, ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
    if (ui::MessageDlg(u"Deseja exportar o arquivo XML das Notas selecionadas?"_s, ui::mtConfirmation,
                       ui::mbYes | ui::mbNo) != ui::mrYes)
        rtl::Abort();
    // The tax number and the key name folders and files: only their digits
    // count, so no stored text can lead outside the base folder.
    const QString cnpj = SoNumeros(Q_Empresa.FieldByName(u"CGC"_s).AsString());
    const int atual = Q_Nota_Entrada.RecNo();
    Q_Nota_Entrada.DisableControls();
    // Restores the row and the grid. It is shared by the normal end and the error path, because a
    // missed EnableControls would leave the grid frozen.
    const auto volta = [this, atual] {
        Q_Nota_Entrada.SetRecNo(atual);
        Q_Nota_Entrada.EnableControls();
    };
    try {
        for (Q_Nota_Entrada.First(); !Q_Nota_Entrada.Eof(); Q_Nota_Entrada.Next()) {
            if (Q_Nota_Entrada.FieldByName(u"CHECK"_s).AsInteger() == 1) {
                const QString chave = SoNumeros(Q_Nota_Entrada.FieldByName(u"CHAVE"_s).AsString());
                // Without this check, invoices lacking a key would all be named NF.xml, and after
                // the first one the rest would be taken as already exported.
                if (chave.isEmpty())
                    throw Excecao(u"A nota "_s + Q_Nota_Entrada.FieldByName(u"NOTA_ENTRADA"_s).AsString() +
                                  u" não tem chave de acesso para nomear o arquivo XML."_s);
                // The folder is the base path, the tax number and the year and month of entry.
                // Base C:/xml, tax number 12345678000190 and an entry in March 2024 give
                // C:\xml\12345678000190\2024-03 on Windows, and the file inside is NF, the key
                // digits and .xml.
                const QString pasta = QDir::toNativeSeparators(QDir::cleanPath(
                    base + u'/' + cnpj + u'/' +
                    rtl::FormatDateTime(u"yyyy-mm"_s,
                                        Q_Nota_Entrada.FieldByName(u"DATA_ENTRADA"_s).AsDateTime())));
                const QString arquivo = pasta + QDir::separator() + u"NF"_s + chave + u".xml"_s;
                // Creates the missing levels of the path and also accepts a folder that already
                // exists, so invoices of one month share it.
                QDir().mkpath(pasta);
                // A file already there is kept as it is and not rewritten; its invoice still
                // counts as done and loses its mark.
                if (!QFileInfo::exists(arquivo)) {
                    QFile f(arquivo);
                    // The text is written as UTF-8 bytes. A failed open or a negative write count
                    // raises an error with the system's message, and the file closes when f leaves
                    // the block.
                    if (!f.open(QIODevice::WriteOnly) ||
                        f.write(Q_Nota_Entrada.FieldByName(u"DOWNLOAD"_s).AsString().toUtf8()) < 0)
                        throw Excecao(u"Não foi possível criar o arquivo "_s + arquivo + u": "_s +
                                      f.errorString());
                }
            }
            // The mark goes only after the invoice has been handled. If the second of three marked
            // invoices fails, the first is unmarked and the other two stay marked, so a new export
            // resumes with the failed one.
            PoeMarca(0);
        }
    } catch (...) {
        volta();
        // The error goes on to the caller once the grid works again, so the success message below
        // is not shown.
        throw;
    }
    volta();
    ui::MessageBox(u"Arquivos exportados com sucesso no caminho \""_s + base + u"\"!"_s, u"Informação"_s,
                   ui::MB_ICONINFORMATION);
}

// Opens the export window modally and returns when it closes. Cores replaces the legend colours by
// situation letter, and Prepara lets the caller adjust the window just before it is shown.
void AbreExportarXml(QWidget* Owner, const QList<QPair<QString, QColor>>& Cores,
                     const std::function<void(TF_Nota_Entrada_ExportarXml&)>& Prepara)
{
    auto* f = new TF_Nota_Entrada_ExportarXml(Owner);
    // The window is deleted on return and also when loading or Prepara throws; the destructor then
    // clears the global pointer.
    const std::unique_ptr<TF_Nota_Entrada_ExportarXml> dono(f);
    F_Nota_Entrada_ExportarXml = f;
    // Both dates start as the server's current day without its time. They must be set before
    // AtualizaDados, because the invoice query takes its period from these fields.
    const double hoje = std::floor(DataHoraServidor());
    f->DataInicialEd->setDate(hoje);
    f->DataFinalEd->setDate(hoje);
    f->AtualizaDados();
    for (const auto& [letra, cor] : Cores)
        for (const auto& [l, rotulo] :
             {std::pair{u"A", f->lbLegendaAbertas}, std::pair{u"V", f->lbLegendaAdvertencias},
              std::pair{u"D", f->lbLegendaDivergentes}, std::pair{u"C", f->lbLegendaCanceladas},
              std::pair{u"R", f->lbLegendaDenegadas}, std::pair{u"F", f->lbLegendaFechadas}})
            if (letra == QStringView(l)) {
                QPalette p = rotulo->palette();
                p.setColor(QPalette::WindowText, cor);
                rotulo->setPalette(p);
            }
    // Runs after the dates, data and colours are in place, so what the caller sets here is not
    // overwritten by them. An empty function is skipped.
    if (Prepara)
        Prepara(*f);
    f->ShowModal();
    F_Nota_Entrada_ExportarXml = nullptr;
}
