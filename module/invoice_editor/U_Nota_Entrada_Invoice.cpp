#include "module/invoice_editor/U_Nota_Entrada_Invoice.h"

#include "module/framework/C_MenuGrade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/db/Database.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"

#include <QAbstractItemDelegate>
#include <QGridLayout>
#include <QTableView>

#include <stdexcept>

using namespace Qt::StringLiterals;
using vinculos::Editando;

TNota_Entrada_Invoice::TNota_Entrada_Invoice(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_NotaEntradaInvoice(&Q_NotaEntradaInvoice)
    , Editor(editor)
{
    setObjectName(u"Invoice"_s);
    CriaConsultas();
    CriaControles();
}

TNota_Entrada_Invoice::~TNota_Entrada_Invoice()
{
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

db::Query& TNota_Entrada_Invoice::Nota() const
{
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_Invoice: o editor não tem nota");
    return *Editor.MainTable;
}

void TNota_Entrada_Invoice::CriaConsultas()
{
    Q_NotaEntradaInvoice.Name = u"Q_NotaEntradaInvoice"_s;
    Q_NotaEntradaInvoice.SQL.SetText(
        u"SELECT NEI.ID_NOTA_ENTRADA_INVOICE, NEI.SEQUENCIAL_NOTA_ENTRADA, NEI.ID_INVOICE, NEI.VALOR,\n"
        u"       I.NUMERO_INVOICE, OV.ID_ORDEM_VENDA, OV.DESCRICAO, OV.CODIGO_EMPRESA\n"
        u"  FROM KORDA_MAT.NOTA_ENTRADA_INVOICE NEI\n"
        u" INNER JOIN KORDA_VEN.INVOICE I ON I.ID_INVOICE = NEI.ID_INVOICE\n"
        u" INNER JOIN KORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA\n"
        u" WHERE NEI.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        u" ORDER BY NEI.ID_NOTA_ENTRADA_INVOICE"_s);
    Q_NotaEntradaInvoice.SetCachedUpdates(true);
    Upd_NotaEntradaInvoice.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA,\n"
        u"  ID_INVOICE, VALOR)\n"
        u"VALUES (:ID_NOTA_ENTRADA_INVOICE, :SEQUENCIAL_NOTA_ENTRADA, :ID_INVOICE, :VALOR)"_s);
    Upd_NotaEntradaInvoice.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.NOTA_ENTRADA_INVOICE SET ID_INVOICE = :ID_INVOICE, VALOR = :VALOR\n"
        u" WHERE ID_NOTA_ENTRADA_INVOICE = :OLD_ID_NOTA_ENTRADA_INVOICE"_s);
    Upd_NotaEntradaInvoice.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.NOTA_ENTRADA_INVOICE WHERE ID_NOTA_ENTRADA_INVOICE = :OLD_ID_NOTA_ENTRADA_INVOICE"_s);
    Q_NotaEntradaInvoice.SetUpdateObject(&Upd_NotaEntradaInvoice);

    Q_NotaEntradaInvoice.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR"_s).DisplayFormat = u"###,###,##0.00"_s;
    };
    Q_NotaEntradaInvoice.AfterInsert = [this](db::Dataset& d) {
        d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
            .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
        d.FieldByName(u"ID_NOTA_ENTRADA_INVOICE"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_NOTA_ENTRADA_INVOICE"_s));
    };
    Q_NotaEntradaInvoice.BeforePost = [this](db::Dataset& d) { Q_NotaEntradaInvoiceBeforePost(d); };
    // Each row reaches the database on its own, apart from the header's save.
    const auto grava = [this](db::Dataset&) {
        Q_NotaEntradaInvoice.ApplyUpdates();
        Q_NotaEntradaInvoice.CommitUpdates();
    };
    Q_NotaEntradaInvoice.AfterPost = grava;
    Q_NotaEntradaInvoice.AfterDelete = grava;

    Q_Invoice.Name = u"Q_Invoice"_s;
    Q_Invoice.SQL.SetText(
        u"SELECT I.ID_INVOICE, I.NUMERO_INVOICE, I.ID_ORDEM_VENDA, OV.DESCRICAO, OV.CODIGO_EMPRESA\n"
        u"  FROM KORDA_VEN.INVOICE I\n"
        u" INNER JOIN KORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA\n"
        u" WHERE I.ID_INVOICE = :id_invoice"_s);
}

void TNota_Entrada_Invoice::CriaControles()
{
    QWidget* pagina = Editor.TabInvoice;
    auto* barra = new QWidget(pagina);
    auto* linha = new QGridLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    SpeedButton4 = ui::create<QToolButton>(barra, u"SpeedButton4"_s);
    SpeedButton4->setText(u"+"_s);
    SpeedButton4->setToolTip(u"Adiciona registro "_s);
    SpeedButton6 = ui::create<QToolButton>(barra, u"SpeedButton6"_s);
    SpeedButton6->setText(u"-"_s);
    SpeedButton6->setToolTip(u"Exclui registro "_s);
    linha->addWidget(SpeedButton4, 0, 0);
    linha->addWidget(SpeedButton6, 0, 1);
    linha->setColumnStretch(2, 1);

    grd_NotaEntradaInvoice = ui::create<ui::DataGrid>(pagina, u"grd_NotaEntradaInvoice"_s);
    ui::DataGrid& g = *grd_NotaEntradaInvoice;
    const auto fixa = [&](const char* campo, const char* titulo) {
        ui::GridColumn c;
        c.FieldName = QString::fromUtf8(campo);
        c.Caption = QString::fromUtf8(titulo);
        c.ReadOnly = true;
        return g.addColumn(c);
    };
    fixa("CODIGO_EMPRESA", "Empresa");
    ui::GridColumn numero;
    numero.FieldName = u"NUMERO_INVOICE"_s;
    numero.Caption = u"Número Invoice"_s;
    numero.Kind = ui::ColumnKind::Button;
    numero.ButtonCaption.clear();
    g.addColumn(numero);
    fixa("ID_ORDEM_VENDA", "Ordem de Venda");
    fixa("DESCRICAO", "Descrição");
    ui::GridColumn valor;
    valor.FieldName = u"VALOR"_s;
    valor.Caption = u"Valor Despesa"_s;
    valor.Editable = true;
    valor.Footer = ui::FooterKind::Sum;
    valor.FooterFormat = u"0.00"_s;
    g.addColumn(valor);
    g.setFooterVisible(true);
    g.setIncSearch(false);
    g.view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    g.setDataSource(&DS_NotaEntradaInvoice);
    m_grade = grd_NotaEntradaInvoice;

    MenuItem12 = AdicionaItemGrade(grd_NotaEntradaInvoice, u"MenuItem12"_s, u"Adiciona"_s,
                                   QKeySequence(Qt::Key_Insert));
    MenuItem14 = AdicionaItemGrade(grd_NotaEntradaInvoice, u"MenuItem14"_s, u"Exclui"_s,
                                   QKeySequence(Qt::CTRL | Qt::Key_Delete));

    for (QObject* o : {static_cast<QObject*>(SpeedButton4), static_cast<QObject*>(MenuItem12)})
        LigaClique(o, [this](QObject*) { SpeedButton4Click(); });
    for (QObject* o : {static_cast<QObject*>(SpeedButton6), static_cast<QObject*>(MenuItem14)})
        LigaClique(o, [this](QObject*) { SpeedButton6Click(); });
    g.OnButtonClick = [this](ui::DataGrid* grade, int linha, int) {
        grade->model()->setCurrentRow(linha);
        NUMERO_INVOICEPropertiesButtonClick();
    };
    connect(g.model(), &ui::DatasetModel::footerChanged, this, [this] { FooterSummaryGetText(); });
    // A value typed in its cell is stored when the cell is left.
    connect(g.view()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        ui::guard([this] {
            if (Editando(Q_NotaEntradaInvoice))
                Q_NotaEntradaInvoice.Post();
        });
    });

    pagina->layout()->addWidget(barra);
    pagina->layout()->addWidget(grd_NotaEntradaInvoice);
}

int TNota_Entrada_Invoice::ColunaValor() const
{
    return grd_NotaEntradaInvoice->model()->columnOf(u"VALOR"_s);
}

void TNota_Entrada_Invoice::Reabre()
{
    Q_NotaEntradaInvoice.Close();
    Q_NotaEntradaInvoice.SetDatabase(Nota().GetDatabase());
    Q_Invoice.SetDatabase(Nota().GetDatabase());
    Q_NotaEntradaInvoice.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    m_somaVerificada = rtl::Variant();
    Q_NotaEntradaInvoice.Open();
}

void TNota_Entrada_Invoice::Vincula()
{
    Editor.valor_total_invoice = rtl::Variant();
    Reabre();
}

void TNota_Entrada_Invoice::GravaCabecalho()
{
    db::Query& nota = Nota();
    if (!Editando(nota))
        nota.Edit();
    Editor.Grava();
    nota.Edit();
}

void TNota_Entrada_Invoice::SpeedButton4Click()
{
    if (!vinculos::Habilitado(SpeedButton4))
        return;
    GravaCabecalho();
    if (!Q_NotaEntradaInvoice.Active())
        Reabre();
    grd_NotaEntradaInvoice->setFocus();
    Q_NotaEntradaInvoice.Insert();
    // The grid shows a row once it is posted: the new row's export invoice is
    // chosen at once and the row stored with it; its value is typed in its
    // cell afterwards.
    if (!EscolheInvoice()) {
        Q_NotaEntradaInvoice.Cancel();
        return;
    }
    Q_NotaEntradaInvoice.Post();
    grd_NotaEntradaInvoice->setCurrentColumn(0);
}

void TNota_Entrada_Invoice::SpeedButton6Click()
{
    if (!vinculos::Habilitado(SpeedButton6))
        return;
    GravaCabecalho();
    if (ui::MessageDlg(u"Deseja excluir registro?"_s, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    if (Q_NotaEntradaInvoice.Active() && !Q_NotaEntradaInvoice.IsEmpty())
        Q_NotaEntradaInvoice.Delete();
}

void TNota_Entrada_Invoice::NUMERO_INVOICEPropertiesButtonClick()
{
    if (EscolheInvoice())
        Q_NotaEntradaInvoice.Post();
}

bool TNota_Entrada_Invoice::EscolheInvoice()
{
    vinculos::Pesquisa<TF_PesquisaGlobal5> pesquisa(F_PesquisaGlobal5);
    const rtl::Variant escolhida =
        pesquisa->Open(u"SELECT OV.CODIGO_EMPRESA \"Empresa\", I.ID_INVOICE \"Código\", I.NUMERO_INVOICE "
                       u"\"Número Invoice\",\n"
                       u"       I.ID_ORDEM_VENDA \"Ordem de Venda\", OV.DESCRICAO \"Descrição\"\n"
                       u"  FROM KORDA_VEN.INVOICE I\n"
                       u" INNER JOIN KORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA"_s,
                       2, 3, 3, pgWordSearch, QString());
    if (escolhida.isNull())
        return false;
    db::Query& q = Q_NotaEntradaInvoice;
    if (!Editando(q))
        q.Edit();
    q.FieldByName(u"ID_INVOICE"_s).SetValue(escolhida);
    Q_Invoice.Close();
    Q_Invoice.SetDatabase(Nota().GetDatabase());
    Q_Invoice.ParamByName(u"id_invoice"_s).SetValue(escolhida);
    Q_Invoice.Open();
    for (const char* campo : {"NUMERO_INVOICE", "ID_ORDEM_VENDA", "DESCRICAO", "CODIGO_EMPRESA"})
        q.FieldByName(QString::fromUtf8(campo))
            .SetValue(Q_Invoice.FieldByName(QString::fromUtf8(campo)).Value());
    return true;
}

void TNota_Entrada_Invoice::Q_NotaEntradaInvoiceBeforePost(db::Dataset& d)
{
    if (!Editor.PageControl1->isTabVisible(u"TabInvoice"_s))
        return;
    db::Query outra(Nota().GetDatabase());
    outra.SQL.SetText(
        u"SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_INVOICE\n"
        u" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND ID_INVOICE = :ID_INVOICE\n"
        u"   AND ID_NOTA_ENTRADA_INVOICE <> :ID_NOTA_ENTRADA_INVOICE"_s);
    for (const char* campo : {"SEQUENCIAL_NOTA_ENTRADA", "ID_INVOICE", "ID_NOTA_ENTRADA_INVOICE"})
        outra.ParamByName(QString::fromUtf8(campo)).SetValue(d.FieldByName(QString::fromUtf8(campo)).Value());
    outra.Open();
    if (outra.IsEmpty())
        return;
    ui::MessageDlg(
        u"Operação não permitida ! Selecione uma invoice que não esteja relacionada para esta Nota "
        u"de Entrada !"_s,
        ui::mtWarning, ui::mbOK);
    // A new row is dropped; a stored one keeps what is stored and only the
    // change is undone.
    d.Cancel();
    rtl::Abort();
}

void TNota_Entrada_Invoice::FooterSummaryGetText()
{
    if (!m_grade || !Q_NotaEntradaInvoice.Active())
        return;
    const rtl::Variant soma = m_grade->model()->footerValue(ColunaValor());
    Editor.valor_total_invoice = soma;
    if (soma == m_somaVerificada)
        return;
    m_somaVerificada = soma;
    const double valor = rtl::RoundTiesToEven(soma.isNull() ? 0 : soma.toFloat(), 2);
    const double total = rtl::RoundTiesToEven(Nota().FieldByName(u"VALOR_TOTAL"_s).AsFloat(), 2);
    if (valor > 0 && valor > total) {
        ui::MessageDlg(u"A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! "_s,
                       ui::mtError, ui::mbOK);
        if (m_grade->isVisible() && m_grade->isEnabled())
            m_grade->setFocus();
    }
}
