#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos_SQL.h"
#include "module/invoice_editor/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include "platform/ui/DataAware.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
namespace sql = documentos_sql;

namespace {

double centavos(double valor)
{
    return std::round(valor * 100);
}

} // namespace

TNota_Entrada_Documentos::TNota_Entrada_Documentos(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_DocumentosRelacionados(&q_DocumentosRelacionados)
    , DS_TipoDocRelacionados(&Q_TipoDocRelacionados)
    , Editor(editor)
{
    setObjectName(u"DocumentosRelacionados"_s);
    PreparaConsultas();
    CriaControles();
    LigaEventos();
}

TNota_Entrada_Documentos::~TNota_Entrada_Documentos()
{
    if (m_grade)
        m_grade->setDataSource(nullptr);
    if (m_tipo) {
        m_tipo->setDataSource(nullptr);
        m_tipo->setListSource(nullptr);
    }
    if (m_rateio)
        m_rateio->setDataSource(nullptr);
}

db::Database& TNota_Entrada_Documentos::Banco() const
{
    return *Editor.MainTable->GetDatabase();
}

db::Field& TNota_Entrada_Documentos::Doc(const char* nome) const
{
    return q_DocumentosRelacionados.FieldByName(QString::fromUtf8(nome));
}

db::Field& TNota_Entrada_Documentos::Nota(const char* nome) const
{
    return Editor.MainTable->FieldByName(QString::fromUtf8(nome));
}

QString TNota_Entrada_Documentos::TipoDocumentos() const
{
    return Nota("TIPO_DOCUMENTOS_RELACIONADOS").AsString().trimmed();
}

bool TNota_Entrada_Documentos::RateioManual() const
{
    return Nota("RATEIO_MANUAL").AsInteger() == 1;
}

void TNota_Entrada_Documentos::PreparaConsultas()
{
    db::Query& q = q_DocumentosRelacionados;
    q.Name = u"q_DocumentosRelacionados"_s;
    const std::pair<const char*, db::FieldType> campos[] = {
        {"TIPO", db::FieldType::String},
        {"ESPECIE", db::FieldType::String},
        {"SERIE", db::FieldType::String},
        {"NUMERO_DOCUMENTO", db::FieldType::String},
        {"DATA_EMISSAO", db::FieldType::DateTime},
        {"DATA_ENTRADA", db::FieldType::DateTime},
        {"CLIENTE_FORNECEDOR", db::FieldType::String},
        {"VALOR_TOTAL", db::FieldType::Float},
        {"ID_NOTA_ENTRADA_DOCUMENTOS", db::FieldType::Float},
        {"CODIGO_FORNECEDOR", db::FieldType::String},
        {"CODIGO_ENTIDADE", db::FieldType::Float},
        {"DESCRICAO_FORNECEDOR", db::FieldType::String},
        {"DESCRICAO_NOTA", db::FieldType::String},
        {"ID_RECEBIMENTO_GADO", db::FieldType::Float},
        {"ID_NOTA_FISCAL_PRODUTOR", db::FieldType::Float},
        {"SEQUENCIAL_NOTA_ENTRADA", db::FieldType::Float},
        {"SEQUENCIAL_NOTA_SAIDA", db::FieldType::Float},
        {"NOTA_ENTRADA_RELACIONADA", db::FieldType::Float},
        {"NOTA_SAIDA_RELACIONADA", db::FieldType::Float},
        {"SEQUENCIAL_ROMANEIO", db::FieldType::Float},
        {"VALOR_FRETE", db::FieldType::Float},
        {"CHAVE_ACESSO", db::FieldType::String},
        {"VALOR_RATEIO", db::FieldType::Float},
        {"NP_MODELO_DOCUMENTO_FISCAL", db::FieldType::Float},
        {"NP_ID_PROPRIEDADE_RURAL", db::FieldType::Float},
        {"DESC_PROPRIEDADE_RURAL", db::FieldType::String},
        {"NP_ID_ENTIDADE", db::FieldType::Float},
        {"ID_CTE", db::FieldType::Float},
    };
    for (const auto& [nome, tipo] : campos)
        q.AddField(QString::fromUtf8(nome), tipo);
    q.SQL.SetText(sql::Lista());
    UPD_DocumentosRelacionados.InsertSQL.SetText(sql::Insere());
    UPD_DocumentosRelacionados.ModifySQL.SetText(sql::Altera());
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&UPD_DocumentosRelacionados);

    Q_TipoDocRelacionados.Name = u"Q_TipoDocRelacionados"_s;
    Q_TipoDocRelacionados.SQL.SetText(sql::TiposDocumento());
}

void TNota_Entrada_Documentos::CriaControles()
{
    QWidget* pagina = Editor.tsDocumentosRelacionados;
    pnlDocumentosRelacionados = ui::create<QWidget>(pagina, u"pnlDocumentosRelacionados"_s);
    auto* linha = new QHBoxLayout(pnlDocumentosRelacionados);
    linha->setContentsMargins(0, 0, 0, 0);
    lblTipo = ui::create<QLabel>(pnlDocumentosRelacionados, u"lblTipo"_s);
    lblTipo->setText(u"Tipo"_s);
    dbcomboTipo = ui::create<ui::DataLookupCombo>(pnlDocumentosRelacionados, u"dbcomboTipo"_s);
    dbcomboTipo->setListSource(&DS_TipoDocRelacionados);
    dbcomboTipo->setKeyField(u"CODIGO"_s);
    dbcomboTipo->setListField(u"DESCRICAO"_s);
    dbcomboTipo->setDataSource(&DS_Nota_Entrada);
    dbcomboTipo->setDataField(u"TIPO_DOCUMENTOS_RELACIONADOS"_s);
    checkRateioManual = ui::create<ui::DataCheckBox>(pnlDocumentosRelacionados, u"checkRateioManual"_s);
    checkRateioManual->setText(u"Rateio Manual"_s);
    checkRateioManual->setValueChecked(u"1"_s);
    checkRateioManual->setValueUnchecked(u"0"_s);
    checkRateioManual->setDataSource(&DS_Nota_Entrada);
    checkRateioManual->setDataField(u"RATEIO_MANUAL"_s);
    const auto botao = [&](QToolButton*& b, const QString& nome, const QString& texto, const QString& dica) {
        b = ui::create<QToolButton>(pnlDocumentosRelacionados, nome);
        b->setText(texto);
        b->setToolTip(dica);
    };
    botao(b_addDocumentosRelacionados, u"b_addDocumentosRelacionados"_s, u"+"_s, u"Adiciona registro "_s);
    botao(B_modificaRef, u"B_modificaRef"_s, u"..."_s, u"Modifica registro "_s);
    botao(b_delDocumentosRelacionados, u"b_delDocumentosRelacionados"_s, u"-"_s, u"Exclui registro "_s);
    m_tipo = dbcomboTipo;
    m_rateio = checkRateioManual;
    linha->addWidget(b_addDocumentosRelacionados);
    linha->addWidget(B_modificaRef);
    linha->addWidget(b_delDocumentosRelacionados);
    linha->addSpacing(12);
    linha->addWidget(lblTipo);
    linha->addWidget(dbcomboTipo);
    linha->addWidget(checkRateioManual);
    linha->addStretch();
    pagina->layout()->addWidget(pnlDocumentosRelacionados);
    CriaGrade();
}

void TNota_Entrada_Documentos::CriaGrade()
{
    QWidget* pagina = Editor.tsDocumentosRelacionados;
    grd_DocRelacionados = ui::create<ui::DataGrid>(pagina, u"grd_DocRelacionados"_s);
    ui::DataGrid& g = *grd_DocRelacionados;
    const auto coluna = [&g](const char* campo, const char* titulo, bool soma) {
        ui::GridColumn c;
        c.FieldName = QString::fromUtf8(campo);
        c.Caption = QString::fromUtf8(titulo);
        if (soma) {
            c.Footer = ui::FooterKind::Sum;
            c.FooterFormat = u" ,0.00;- ,0.00"_s;
        }
        g.addColumn(c);
    };
    coluna("VALOR_RATEIO", "Rateio", true);
    coluna("ESPECIE", "Espécie", false);
    coluna("SERIE", "Série", false);
    coluna("NUMERO_DOCUMENTO", "Documento", false);
    coluna("DATA_ENTRADA", "Data Entrada", false);
    coluna("DATA_EMISSAO", "Data Emissão", false);
    coluna("CLIENTE_FORNECEDOR", "Cliente/Fornecedor", false);
    coluna("VALOR_TOTAL", "Valor Documento", true);
    coluna("VALOR_FRETE", "Valor Frete", true);
    coluna("SEQUENCIAL_ROMANEIO", "Romaneio", false);
    g.setFooterVisible(true);
    g.setDataSource(&DS_DocumentosRelacionados);
    m_grade = grd_DocRelacionados;
    pagina->layout()->addWidget(grd_DocRelacionados);

    PopupMenu13 = new QMenu(grd_DocRelacionados);
    PopupMenu13->setObjectName(u"PopupMenu13"_s);
    const auto item = [this](QAction*& a, const char* nome, const char* texto, const QKeySequence& tecla) {
        a = PopupMenu13->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromUtf8(nome));
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grd_DocRelacionados->addAction(a);
    };
    item(Adiciona13, "Adiciona13", "Adiciona", QKeySequence(Qt::Key_Insert));
    item(Modifica13, "Modifica13", "Modifica", QKeySequence(Qt::ALT | Qt::Key_Return));
    item(Exclui13, "Exclui13", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    g.view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g.view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu13->popup(grd_DocRelacionados->view()->viewport()->mapToGlobal(p));
    });
}

void TNota_Entrada_Documentos::LigaEventos()
{
    const auto clique = [this](QObject* controle, void (TNota_Entrada_Documentos::*handler)(QObject*)) {
        ui::events(controle).OnClick = [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    clique(b_addDocumentosRelacionados, &TNota_Entrada_Documentos::b_addDocumentosRelacionadosClick);
    clique(B_modificaRef, &TNota_Entrada_Documentos::B_modificaRefClick);
    clique(b_delDocumentosRelacionados, &TNota_Entrada_Documentos::b_delDocumentosRelacionadosClick);
    // The menu's "Modifica" adds a row, as the system's menu always did.
    clique(Adiciona13, &TNota_Entrada_Documentos::b_addDocumentosRelacionadosClick);
    clique(Modifica13, &TNota_Entrada_Documentos::b_addDocumentosRelacionadosClick);
    clique(Exclui13, &TNota_Entrada_Documentos::b_delDocumentosRelacionadosClick);
    clique(dbcomboTipo, &TNota_Entrada_Documentos::dbcomboTipoCloseUp);
    clique(checkRateioManual, &TNota_Entrada_Documentos::checkRateioManualClick);

    db::Query& q = q_DocumentosRelacionados;
    q.AfterOpen = [this](db::Dataset& d) { q_DocumentosRelacionadosAfterOpen(d); };
    q.AfterInsert = [this](db::Dataset& d) { q_DocumentosRelacionadosAfterInsert(d); };
    q.BeforePost = [this](db::Dataset& d) { q_DocumentosRelacionadosBeforePost(d); };
}

// ---------------------------------------------------------------------------
// The editor's steps

void TNota_Entrada_Documentos::Reabre()
{
    db::Query& q = q_DocumentosRelacionados;
    q.Close();
    q.SetDatabase(Editor.MainTable->GetDatabase());
    q.ParamByName(u"sequencial_nota_entrada"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    q.Open();
}

void TNota_Entrada_Documentos::Mostra()
{
    DS_Nota_Entrada.SetDataSet(Editor.MainTable);
    Reabre();
    if (!Q_TipoDocRelacionados.Active()) {
        Q_TipoDocRelacionados.SetDatabase(Editor.MainTable->GetDatabase());
        Q_TipoDocRelacionados.Open();
    }
    // The page's controls follow the invoice's state and its category (the
    // editor's rules, run before); the list only takes more away.
    if (!q_DocumentosRelacionados.IsEmpty()) {
        dbcomboTipo->setEnabled(false);
        checkRateioManual->setEnabled(false);
    } else if (TipoDocumentos() != u"NE") {
        ui::setShown(checkRateioManual, false);
        checkRateioManual->setEnabled(false);
    } else {
        ui::setShown(checkRateioManual, true);
    }
    ExibeColuna(u"VALOR_RATEIO"_s, RateioManual());
}

void TNota_Entrada_Documentos::TabAtiva()
{
    if (Editor.PageControl1->activePage() != Editor.tsDocumentosRelacionados ||
        !q_DocumentosRelacionados.Active())
        return;
    if (!q_DocumentosRelacionados.IsEmpty()) {
        dbcomboTipo->setEnabled(false);
        checkRateioManual->setEnabled(false);
    }
    ExibeColunaFrete();
    const bool cte = TipoDocumentos() == u"CT";
    ExibeColuna(u"DATA_EMISSAO"_s, cte);
    ExibeColuna(u"DATA_ENTRADA"_s, !cte);
}

void TNota_Entrada_Documentos::Fecha()
{
    q_DocumentosRelacionados.Close();
    Q_TipoDocRelacionados.Close();
}

void TNota_Entrada_Documentos::ExibeColuna(const QString& campo, bool visivel)
{
    if (ui::GridColumn* c = grd_DocRelacionados->ColumnByFieldName(campo)) {
        c->Visible = visivel;
        grd_DocRelacionados->applyColumns();
    }
}

void TNota_Entrada_Documentos::ExibeColunaFrete()
{
    db::Query& parametros = Editor.Q_Parametros;
    if (!parametros.Active()) {
        parametros.SetDatabase(Editor.MainTable->GetDatabase());
        parametros.ParamByName(u"Codigo_empresa"_s).SetValue(Nota("CODIGO_EMPRESA").Value());
        parametros.Open();
    }
    const db::Field* frete = Editor.MainTable->FindField(u"EH_FRETE"_s);
    ExibeColuna(u"VALOR_FRETE"_s,
                TipoDocumentos() == u"NS" && frete && frete->AsInteger() == 1 &&
                    parametros.FieldByName(u"FECHAMENTO_FRETE_FATURAMENTO"_s).AsInteger() == 1);
}

// While documents exist the type and the manual flag stay as they are.
void TNota_Entrada_Documentos::AtualizaEstadoAba()
{
    if (!q_DocumentosRelacionados.IsEmpty()) {
        dbcomboTipo->setEnabled(false);
        checkRateioManual->setEnabled(false);
        return;
    }
    dbcomboTipo->setEnabled(true);
    dbcomboTipoCloseUp(dbcomboTipo);
}

// ---------------------------------------------------------------------------
// Actions

void TNota_Entrada_Documentos::GravaNotaEmEdicao()
{
    db::Query& nota = *Editor.MainTable;
    Editor.Grava();
    nota.Edit();
}

void TNota_Entrada_Documentos::b_addDocumentosRelacionadosClick(QObject*)
{
    if (!b_addDocumentosRelacionados->isEnabled())
        return;
    if (Editando(*Editor.MainTable))
        GravaNotaEmEdicao();
    if (!q_DocumentosRelacionados.Active())
        Reabre();
    auto tela = std::make_unique<TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo>(*this);
    tela->NovoRegistro(q_DocumentosRelacionados);
    Reabre();
    AtualizaEstadoAba();
}

void TNota_Entrada_Documentos::B_modificaRefClick(QObject*)
{
    db::Query& q = q_DocumentosRelacionados;
    if (!B_modificaRef->isEnabled() || !q.Active() || q.IsEmpty())
        return;
    db::Query& nota = *Editor.MainTable;
    if (Doc("TIPO").AsString() == u"Inconsistência" && nota.State() == db::DataSetState::Edit) {
        ui::MessageDlg(
            u"Operação Não Permitida! Não é possível alterar este registro pois não foi encontrado no "
            u"sistema após a importação!Por favor, exclua e lance-o novamente!"_s,
            ui::mtWarning, ui::mbOK);
        return;
    }
    if (!Editando(nota))
        nota.Edit();
    const rtl::Variant id = Doc("ID_NOTA_ENTRADA_DOCUMENTOS").Value();
    GravaNotaEmEdicao();
    // The header's store leaves the list where it was; the row is found again
    // in case the list was reopened on the way.
    q.Locate(u"ID_NOTA_ENTRADA_DOCUMENTOS"_s, {id});
    auto tela = std::make_unique<TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo>(*this);
    tela->AlteraRegistro(q);
    Reabre();
    AtualizaEstadoAba();
}

void TNota_Entrada_Documentos::b_delDocumentosRelacionadosClick(QObject*)
{
    db::Query& q = q_DocumentosRelacionados;
    if (!b_delDocumentosRelacionados->isEnabled() || !q.Active() || q.IsEmpty())
        return;
    if (ui::MessageDlg(u"Confirma exclusão do registro?"_s, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    sql::Executa(Banco(), sql::ExcluiBloco(),
                 {{u"ID_NOTA_ENTRADA_DOCUMENTOS"_s, Doc("ID_NOTA_ENTRADA_DOCUMENTOS").Value()}});
    Reabre();
    AtualizaEstadoAba();
}

void TNota_Entrada_Documentos::dbcomboTipoCloseUp(QObject*)
{
    db::Query& nota = *Editor.MainTable;
    if (TipoDocumentos() != u"NE") {
        ui::setShown(checkRateioManual, false);
        checkRateioManual->setEnabled(false);
        if (Nota("RATEIO_MANUAL").AsInteger() != 0) {
            if (!Editando(nota))
                nota.Edit();
            Nota("RATEIO_MANUAL").SetAsInteger(0);
        }
        checkRateioManualClick(checkRateioManual);
    } else {
        ui::setShown(checkRateioManual, true);
        checkRateioManual->setEnabled(true);
    }
    ExibeColunaFrete();
}

void TNota_Entrada_Documentos::checkRateioManualClick(QObject*)
{
    ExibeColuna(u"VALOR_RATEIO"_s, RateioManual());
}

// ---------------------------------------------------------------------------
// Dataset events and the apportionment

void TNota_Entrada_Documentos::q_DocumentosRelacionadosAfterOpen(db::Dataset&)
{
    for (const char* campo : {"VALOR_TOTAL", "VALOR_FRETE", "VALOR_RATEIO"})
        Doc(campo).DisplayFormat = u"0.00"_s;
    Doc("CHAVE_ACESSO").EditMask = u"99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"_s;
}

void TNota_Entrada_Documentos::q_DocumentosRelacionadosAfterInsert(db::Dataset&)
{
    Doc("ID_NOTA_ENTRADA_DOCUMENTOS")
        .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS"_s));
    if (RateioManual())
        Doc("VALOR_RATEIO").SetAsFloat(retornaValorPendenteRel());
    if (TipoDocumentos() != u"NP")
        return;
    Doc("ESPECIE").SetAsString(u"NFP"_s);
    if (!Nota("CODIGO_FORNECEDOR").IsNull() && !Nota("ID_PROPRIEDADE_RURAL").IsNull()) {
        Doc("CODIGO_ENTIDADE").SetValue(Nota("CODIGO_FORNECEDOR").Value());
        Doc("CLIENTE_FORNECEDOR").SetValue(Nota("RAZAO_SOCIAL_FORNECEDOR").Value());
        Doc("NP_ID_PROPRIEDADE_RURAL").SetValue(Nota("ID_PROPRIEDADE_RURAL").Value());
        Doc("DESC_PROPRIEDADE_RURAL").SetValue(Nota("DESC_PROPRIEDADE_RURAL").Value());
    }
    Doc("DATA_EMISSAO").SetValue(Nota("DATA_EMISSAO").Value());
    Doc("TIPO").SetAsString(u"P"_s);
    Doc("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(4);
}

double TNota_Entrada_Documentos::retornaValorPendenteRel()
{
    const rtl::Variant pendente =
        sql::Valor(Banco(), sql::ValorPendente(),
                   {{u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    const double valor = pendente.isNull() ? 0 : pendente.toFloat();
    return valor > 0 ? valor : 0;
}

void TNota_Entrada_Documentos::validaValorRateioDocRel()
{
    const double outros =
        sql::Valor(Banco(), sql::SomaRateioOutros(),
                   {{u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()},
                    {u"id_nota_entrada_documentos"_s, Doc("ID_NOTA_ENTRADA_DOCUMENTOS").Value()}})
            .toFloat();
    const double soma = outros + Doc("VALOR_RATEIO").AsFloat();
    const double total = Nota("VALOR_TOTAL").AsFloat();
    // Stored values have cents: a sum that only float noise puts above the
    // total is equal to it.
    if (centavos(total) >= centavos(soma))
        return;
    ui::MessageDlg(u"Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ "_s +
                       rtl::FloatToStr(soma) + u" ultrapassou o valor da nota Fiscal R$ "_s +
                       rtl::FloatToStr(total) + u"! Por Favor Verifique!"_s,
                   ui::mtError, ui::mbOK);
    rtl::Abort();
}
