/*
 * Runs the transport tab of the incoming invoice editor: freight type, transport modality,
 * carrier, vehicle plate, freight cities and volumes. The constructor prepares two queries, builds
 * the controls, hooks the events and binds everything to the editor's invoice through Vincula,
 * which the handlers call again before they work. A search button writes the chosen code into the
 * invoice and then runs the same exit handler as typing would, so lookup and checks exist once.
 * ConfiguraTransportePorModelo opens or locks the tab by document model and category, and
 * AtualizaTransportadoraCTe proposes a carrier from the partner; both finish their assignments
 * through those exit handlers.
 */
#include "module/invoice_editor/U_Nota_Entrada_Transporte.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace nota_entrada;
using rtl::Variant;

namespace {

// The version is bound; the query limits the codes when its first digit is not above 3.
const char16_t* const kSqlModalidadeFrete =
    u"SELECT CODIGO_MODALIDADE_FRETE,\n"
    u"       CODIGO_MODALIDADE_FRETE || ' - ' || SUBSTR(DESCRICAO, 1, 120) DESCRICAO,\n"
    u"       DECODE(CODIGO_MODALIDADE_FRETE, 0, 'C', 1, 'F', TO_CHAR(CODIGO_MODALIDADE_FRETE)) CODIGO\n"
    u"  FROM KORDA_FIS.MODALIDADE_FRETE_NFE\n"
    u" WHERE (NVL(TO_NUMBER(SUBSTR(:VERSAO_XML_NFE, 1, 1)), 3) > 3\n"
    u"        OR CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9))\n"
    u" ORDER BY CODIGO_MODALIDADE_FRETE";

// Returns a row only if the category presets a freight type or a modality, so an empty result
// means that there is nothing to impose.
const char16_t* const kSqlModalidadeTransporte =
    u"SELECT SEQUENCIAL_CATEGORIA_ENTRADA, TIPO_FRETE, ID_MODALIDADE_TRANSPORTE\n"
    u"  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
    u" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA\n"
    u"   AND (TIPO_FRETE IS NOT NULL OR ID_MODALIDADE_TRANSPORTE IS NOT NULL)";

// The carrier registered for the partner's own entity (the supplier's, or the client's).
const char16_t* const kSqlTransportadoraFornecedor =
    u"SELECT T.SEQUENCIAL_TRANSPORTADORA, T.RAZAO_SOCIAL, T.ID_ENTIDADE\n"
    u"  FROM KORDA_VEN.TRANSPORTADORA T\n"
    u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE\n"
    u"  JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE\n"
    u" WHERE F.CODIGO_FORNECEDOR = :CODIGO\n"
    u" ORDER BY T.SEQUENCIAL_TRANSPORTADORA";

// Has the same columns and the same :CODIGO parameter as the supplier query, so the caller only
// swaps the text. The order matters: the caller reads just the first row, the lowest carrier
// number.
const char16_t* const kSqlTransportadoraCliente =
    u"SELECT T.SEQUENCIAL_TRANSPORTADORA, T.RAZAO_SOCIAL, T.ID_ENTIDADE\n"
    u"  FROM KORDA_VEN.TRANSPORTADORA T\n"
    u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE\n"
    u"  JOIN KORDA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
    u" WHERE C.CODIGO_CLIENTE = :CODIGO\n"
    u" ORDER BY T.SEQUENCIAL_TRANSPORTADORA";

const QString kTransportadoraInativa =
    u"Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "_s;

} // namespace

TNota_Entrada_Transporte::TNota_Entrada_Transporte(TF_Nota_Entrada_Detalhe_Novo& Editor)
    : QObject(&Editor)
    , Editor(Editor)
{
    setObjectName(u"Transporte"_s);
    Q_ModalidadeFrete.SetDatabase(nullptr);
    Q_ModalidadeFrete.SQL.SetText(QString::fromUtf16(kSqlModalidadeFrete));
    // Parameters are filled on each opening, so closing and reopening a query is enough to make it
    // follow the current invoice.
    Q_ModalidadeFrete.BeforeOpen = [this](db::Dataset& d) { Q_ModalidadeFreteBeforeOpen(d); };
    DS_ModalidadeFrete.SetDataSet(&Q_ModalidadeFrete);
    Q_ModalidadeTransporte.SQL.SetText(QString::fromUtf16(kSqlModalidadeTransporte));
    Q_ModalidadeTransporte.BeforeOpen = [this](db::Dataset& d) { Q_ModalidadeTransporteBeforeOpen(d); };
    // The controls must exist before LigaEventos, which uses their pointers without testing them.
    CriaControles();
    LigaEventos();
    Vincula();
}

TNota_Entrada_Transporte::~TNota_Entrada_Transporte() = default;

void TNota_Entrada_Transporte::Vincula()
{
    db::Query* q = Nota(Editor);
    // Without an invoice the controls are detached from their dataset, whereas the two queries
    // keep the last database they were given.
    if (DS_Nota_Entrada.DataSet() != q)
        DS_Nota_Entrada.SetDataSet(q);
    if (q && q->GetDatabase()) {
        if (Q_ModalidadeFrete.GetDatabase() != q->GetDatabase())
            Q_ModalidadeFrete.SetDatabase(q->GetDatabase());
        if (Q_ModalidadeTransporte.GetDatabase() != q->GetDatabase())
            Q_ModalidadeTransporte.SetDatabase(q->GetDatabase());
    }
}

void TNota_Entrada_Transporte::CriaControles()
{
    // Without a transport tab the controls are still created, on the editor itself, so the other
    // methods can use their pointers without null tests. AbaTransporteVisivel then answers false.
    QWidget* pagina = Editor.tbsTransporte ? Editor.tbsTransporte : &Editor;
    QLayout* externo = pagina->layout();
    if (!externo)
        externo = new QVBoxLayout(pagina);
    pnlTransporte = ui::create<QWidget>(pagina, u"pnlTransporte"_s);
    externo->addWidget(pnlTransporte);
    auto* g = new QGridLayout(pnlTransporte);
    db::DataSource* ds = &DS_Nota_Entrada;

    pnlTipoFrete = ui::create<QWidget>(pnlTransporte, u"pnlTipoFrete"_s);
    auto* lf = new QHBoxLayout(pnlTipoFrete);
    lf->setContentsMargins(0, 0, 0, 0);
    lblTipoFrete = Rotulo(pnlTipoFrete, u"lblTipoFrete"_s, u"Tipo Frete"_s);
    DBLookupComboBox1 = ui::create<ui::DataLookupCombo>(pnlTipoFrete, u"DBLookupComboBox1"_s);
    DBLookupComboBox1->setDataSource(ds);
    DBLookupComboBox1->setDataField(u"TIPO_FRETE"_s);
    DBLookupComboBox1->setListSource(&DS_ModalidadeFrete);
    // The row stores CODIGO, not the numeric code: the list query turns 0 into C and 1 into F and
    // leaves other codes as their digits. The user sees the number and the description.
    DBLookupComboBox1->setKeyField(u"CODIGO"_s);
    DBLookupComboBox1->setListField(u"DESCRICAO"_s);
    lf->addWidget(lblTipoFrete);
    lf->addWidget(DBLookupComboBox1, 1);
    g->addWidget(pnlTipoFrete, 0, 0, 1, 4);

    pnlModalidadeTransporte = ui::create<QWidget>(pnlTransporte, u"pnlModalidadeTransporte"_s);
    auto* lm = new QHBoxLayout(pnlModalidadeTransporte);
    lm->setContentsMargins(0, 0, 0, 0);
    lblModalidade = Rotulo(pnlModalidadeTransporte, u"lblModalidade"_s, u"Modalidade Transporte"_s);
    DBEdit17 = CriaEdit(pnlModalidadeTransporte, u"DBEdit17"_s, ds, u"CODIGO_MODALIDADE_TRANSPORTE"_s);
    b_modalidade = CriaBotaoPesquisa(pnlModalidadeTransporte, u"b_modalidade"_s, DBEdit17);
    // Shows a field that DBEdit17Exit fills from the code; the user cannot type it. The carrier
    // and city texts work the same way.
    DBText_Modalidade =
        CriaTexto(pnlModalidadeTransporte, u"DBText_Modalidade"_s, ds, u"DESCRICAO_MODALIDADE_TRANSP"_s);
    lm->addWidget(lblModalidade);
    lm->addWidget(DBEdit17);
    lm->addWidget(b_modalidade);
    lm->addWidget(DBText_Modalidade, 1);
    g->addWidget(pnlModalidadeTransporte, 1, 0, 1, 4);

    lblTransportadora = Rotulo(pnlTransporte, u"lblTransportadora"_s, u"Transportadora"_s);
    DBEdit13 = CriaEdit(pnlTransporte, u"DBEdit13"_s, ds, u"SEQUENCIAL_TRANSPORTADORA"_s);
    b_transportadora = CriaBotaoPesquisa(pnlTransporte, u"b_transportadora"_s, DBEdit13);
    DBText_Transportadora = CriaTexto(pnlTransporte, u"DBText_Transportadora"_s, ds, u"RAZAO_SOCIAL"_s);
    g->addWidget(lblTransportadora, 2, 0);
    g->addWidget(DBEdit13, 2, 1);
    g->addWidget(b_transportadora, 2, 2);
    g->addWidget(DBText_Transportadora, 2, 3);

    lblPlaca = Rotulo(pnlTransporte, u"lblPlaca"_s, u"Placa Veículo / UF"_s);
    DBEdit14 = CriaEdit(pnlTransporte, u"DBEdit14"_s, ds, u"PLACA_VEICULO"_s);
    DBEdit15 = CriaEdit(pnlTransporte, u"DBEdit15"_s, ds, u"UF_PLACA"_s);
    g->addWidget(lblPlaca, 3, 0);
    g->addWidget(DBEdit14, 3, 1);
    g->addWidget(DBEdit15, 3, 3);

    // A child of pnlTransporte, so it is blocked whenever that panel is, besides having its own
    // enabled state.
    Panel4 = ui::create<QWidget>(pnlTransporte, u"Panel4"_s);
    auto* g4 = new QGridLayout(Panel4);
    g4->setContentsMargins(0, 0, 0, 0);
    lblOrigem = Rotulo(Panel4, u"lblOrigem"_s, u"Cidade Origem"_s);
    DBEdit19 = CriaEdit(Panel4, u"DBEdit19"_s, ds, u"ORIGEM_FRETE"_s);
    btnCidadeOrigem = CriaBotaoPesquisa(Panel4, u"btnCidadeOrigem"_s, DBEdit19);
    DBText_Origem = CriaTexto(Panel4, u"DBText_Origem"_s, ds, u"CID_ORIG_DESC"_s);
    lblDestino = Rotulo(Panel4, u"lblDestino"_s, u"Cidade Destino"_s);
    DBEdit22 = CriaEdit(Panel4, u"DBEdit22"_s, ds, u"DESTINO_FRETE"_s);
    btnCidadeDestino = CriaBotaoPesquisa(Panel4, u"btnCidadeDestino"_s, DBEdit22);
    DBText_Destino = CriaTexto(Panel4, u"DBText_Destino"_s, ds, u"CID_DEST_DESC"_s);
    lblQuantidadeVolumes = Rotulo(Panel4, u"lblQuantidadeVolumes"_s, u"Qtde. Volumes"_s);
    DBEdit20 = CriaEdit(Panel4, u"DBEdit20"_s, ds, u"QUANTIDADE_VOLUMES"_s);
    lblEspecieVolumes = Rotulo(Panel4, u"lblEspecieVolumes"_s, u"Espécie Volumes"_s);
    DBEdit21 = CriaEdit(Panel4, u"DBEdit21"_s, ds, u"ESPECIE_VOLUMES"_s);
    g4->addWidget(lblOrigem, 0, 0);
    g4->addWidget(DBEdit19, 0, 1);
    g4->addWidget(btnCidadeOrigem, 0, 2);
    g4->addWidget(DBText_Origem, 0, 3);
    g4->addWidget(lblDestino, 1, 0);
    g4->addWidget(DBEdit22, 1, 1);
    g4->addWidget(btnCidadeDestino, 1, 2);
    g4->addWidget(DBText_Destino, 1, 3);
    g4->addWidget(lblQuantidadeVolumes, 2, 0);
    g4->addWidget(DBEdit20, 2, 1);
    g4->addWidget(lblEspecieVolumes, 3, 0);
    g4->addWidget(DBEdit21, 3, 1);
    g->addWidget(Panel4, 4, 0, 1, 4);
}

void TNota_Entrada_Transporte::LigaEventos()
{
    ui::events(DBEdit13).OnExit = ui::method(this, &TNota_Entrada_Transporte::DBEdit13Exit);
    ui::events(b_transportadora).OnClick = ui::method(this, &TNota_Entrada_Transporte::b_transportadoraClick);
    ui::events(DBEdit17).OnExit = ui::method(this, &TNota_Entrada_Transporte::DBEdit17Exit);
    ui::events(b_modalidade).OnClick = ui::method(this, &TNota_Entrada_Transporte::b_modalidadeClick);
    ui::events(DBEdit19).OnExit = ui::method(this, &TNota_Entrada_Transporte::DBEdit19Exit);
    ui::events(DBEdit22).OnExit = ui::method(this, &TNota_Entrada_Transporte::DBEdit22Exit);
    ui::events(btnCidadeOrigem).OnClick = ui::method(this, &TNota_Entrada_Transporte::btnCidadeOrigemClick);
    ui::events(btnCidadeDestino).OnClick = ui::method(this, &TNota_Entrada_Transporte::btnCidadeDestinoClick);
}

QList<QWidget*> TNota_Entrada_Transporte::EditsTransporte() const
{
    // The edits that are recoloured together. The freight combo is missing on purpose, since
    // ConfiguraTransportePorModelo colours it separately.
    return {DBEdit17, DBEdit13, DBEdit14, DBEdit15, DBEdit19, DBEdit22, DBEdit20, DBEdit21};
}

QList<QWidget*> TNota_Entrada_Transporte::LabelsETextos() const
{
    // Leaves out lblTipoFrete and lblModalidade, whose state HabilitaTransporte derives from
    // pnlTipoFrete.
    return {lblTransportadora,    lblPlaca,          lblOrigem,         lblDestino,
            lblQuantidadeVolumes, lblEspecieVolumes, DBText_Modalidade, DBText_Transportadora,
            DBText_Origem,        DBText_Destino};
}

bool TNota_Entrada_Transporte::AbaTransporteVisivel() const
{
    if (!Editor.tbsTransporte)
        return false;
    // With a page control, the tab's own visibility decides, looked up by the page's object name;
    // the page's shown state counts only without one.
    if (Editor.PageControl2)
        return Editor.PageControl2->isTabVisible(Editor.tbsTransporte->objectName());
    return ui::isShown(Editor.tbsTransporte);
}

// ---------------------------------------------------------------------------
// Lock and open

void TNota_Entrada_Transporte::DesabilitaTransporte()
{
    // Disabling the outer panel already blocks its children, but Qt keeps an explicitly disabled
    // child disabled when the parent is enabled again. What is disabled by name below therefore
    // stays locked after TravaNotaImportada(false), until something enables it by name.
    pnlTransporte->setEnabled(false);
    Panel4->setEnabled(false);
    pnlModalidadeTransporte->setEnabled(false);
    ui::setControlColor(DBLookupComboBox1, ui::clMenu);
    for (QWidget* e : EditsTransporte())
        ui::setControlColor(e, ui::clMenu);
    lblTipoFrete->setEnabled(false);
    lblModalidade->setEnabled(false);
    for (QWidget* w : LabelsETextos())
        w->setEnabled(false);
    // A disabled b_transportadora also makes DBEdit13Exit return at once, so a locked tab does not
    // overwrite the carrier's data.
    for (QWidget* b : {b_modalidade, b_transportadora, btnCidadeOrigem, btnCidadeDestino})
        b->setEnabled(false);
}

void TNota_Entrada_Transporte::HabilitaTransporte()
{
    // The four search buttons that DesabilitaTransporte disables are not named in this method;
    // their return rests on this call.
    HabilitaControles(pnlTransporte, true);
    pnlTransporte->setEnabled(true);
    Panel4->setEnabled(true);
    pnlTipoFrete->setEnabled(true);
    // In Qt isEnabled also reflects the ancestors: if something above pnlTransporte is disabled,
    // it answers false even after setEnabled(true), and the modality panel and both labels are
    // then disabled explicitly.
    pnlModalidadeTransporte->setEnabled(pnlTipoFrete->isEnabled());
    lblTipoFrete->setEnabled(pnlTipoFrete->isEnabled());
    lblModalidade->setEnabled(pnlTipoFrete->isEnabled());
    for (QWidget* w : LabelsETextos())
        w->setEnabled(true);
    ui::setControlColor(DBLookupComboBox1, ui::clWindow);
    for (QWidget* e : EditsTransporte())
        ui::setControlColor(e, ui::clWindow);
}

void TNota_Entrada_Transporte::TravaNotaImportada(bool trava)
{
    // Touches only the outer panel, so the individual states and colours below it survive the lock
    // and reappear when it is lifted.
    pnlTransporte->setEnabled(!trava);
}

void TNota_Entrada_Transporte::ExibePlacaVeiculo(bool visivel)
{
    // Only hides the edits; PLACA_VEICULO and UF_PLACA keep their values in the row.
    ui::setShown(lblPlaca, visivel);
    ui::setShown(DBEdit14, visivel);
    ui::setShown(DBEdit15, visivel);
}

// ---------------------------------------------------------------------------
// Model and category

void TNota_Entrada_Transporte::ConfiguraTransportePorModelo()
{
    Vincula();
    db::Query* nota = Nota(Editor);
    if (!nota || !AbaTransporteVisivel())
        return;
    const QString modelo = Texto(*nota, u"CODIGO_MODELO_DOCUMENTO"_s).trimmed();
    // Any other document model opens the whole tab, whatever the invoice's situation or category.
    if (modelo != u"57" && modelo != u"63" && modelo != u"67") {
        HabilitaTransporte();
        return;
    }
    // While editing, the tab starts locked and the query is reopened, because the category in the
    // row may have changed. Otherwise a query that is already open is reused as it stands.
    if (Editando(Editor)) {
        DesabilitaTransporte();
        Q_ModalidadeTransporte.Close();
        Q_ModalidadeTransporte.Open();
    } else if (!Q_ModalidadeTransporte.Active()) {
        Q_ModalidadeTransporte.Open();
    }
    const QString situacao = Texto(*nota, u"SITUACAO"_s);
    // The category presets nothing, so only the situation decides: F locks the tab, any other
    // opens it.
    if (Q_ModalidadeTransporte.IsEmpty()) {
        if (situacao == u"F")
            DesabilitaTransporte();
        else
            HabilitaTransporte();
        return;
    }
    // True when category and model equal the values the editor remembers. The presets are then not
    // written again, so a choice the user made since is kept.
    const bool inalterados =
        Editor.v_sequencial_categoria_entrada_old == Numero(*nota, u"SEQUENCIAL_CATEGORIA_ENTRADA"_s) &&
        Editor.v_codigo_modelo_documento_old == modelo;
    const QString tipoFrete = Q_ModalidadeTransporte.FieldByName(u"TIPO_FRETE"_s).AsString().trimmed();
    if (!tipoFrete.isEmpty()) {
        lblTipoFrete->setEnabled(false);
        pnlTipoFrete->setEnabled(false);
        ui::setControlColor(DBLookupComboBox1, ui::clMenu);
        // The combo needs its list open to show the description for the preset code.
        if (!Q_ModalidadeFrete.Active())
            Q_ModalidadeFrete.Open();
        if (!inalterados && Editando(Editor))
            Atribui(*nota, u"TIPO_FRETE"_s, Variant(tipoFrete));
    } else {
        pnlTipoFrete->setEnabled(true);
        lblTipoFrete->setEnabled(true);
        ui::setControlColor(DBLookupComboBox1, ui::clWindow);
    }
    const QString modalidade =
        Q_ModalidadeTransporte.FieldByName(u"ID_MODALIDADE_TRANSPORTE"_s).AsString().trimmed();
    if (!modalidade.isEmpty()) {
        if (!inalterados && Editando(Editor)) {
            Atribui(*nota, u"CODIGO_MODALIDADE_TRANSPORTE"_s, Variant(modalidade));
            // Assigning the code fires no exit event, so the handler is called to fill the id, the
            // description and the plate setting. An unknown code aborts there, and the rest of
            // this method does not run.
            DBEdit17Exit(DBEdit17);
        }
        if (situacao != u"C" && situacao != u"F" && situacao != u"R")
            HabilitaTransporte();
    } else {
        lblModalidade->setEnabled(true);
        pnlModalidadeTransporte->setEnabled(true);
        ui::setControlColor(DBEdit17, ui::clWindow);
    }
}

// ---------------------------------------------------------------------------
// CT-e carrier

void TNota_Entrada_Transporte::AtualizaTransportadoraCTe()
{
    Vincula();
    db::Query* nota = Nota(Editor);
    if (!nota || !Editando(Editor) || Texto(*nota, u"CODIGO_MODELO_DOCUMENTO"_s).trimmed() != u"57" ||
        !AbaTransporteVisivel())
        return;
    const double fornecedor = Numero(*nota, u"CODIGO_FORNECEDOR"_s);
    const double cliente = Numero(*nota, u"CODIGO_CLIENTE"_s);
    // Compares with the partner the editor remembers: as long as neither supplier nor client
    // differs, a carrier chosen by hand is left alone.
    if (fornecedor == Editor.v_codigo_fornecedor_old && cliente == Editor.v_codigo_cliente_old)
        return;
    // A filled client code takes precedence even when a supplier is filled too.
    const bool porCliente = !Texto(*nota, u"CODIGO_CLIENTE"_s).trimmed().isEmpty();
    const double parceiro = porCliente ? cliente : fornecedor;
    const double atual = Numero(*nota, u"SEQUENCIAL_TRANSPORTADORA"_s);
    if (parceiro <= 0) {
        // With no partner, a new invoice loses its proposed carrier, while an existing one keeps
        // what was stored.
        if (Inserindo(Editor) && atual != 0)
            Limpa(*nota, {u"SEQUENCIAL_TRANSPORTADORA", u"RAZAO_SOCIAL"});
        return;
    }
    auto q =
        Consulta(Banco(Editor),
                 QString::fromUtf16(porCliente ? kSqlTransportadoraCliente : kSqlTransportadoraFornecedor),
                 {{u"CODIGO", Variant(parceiro)}});
    if (q->IsEmpty()) {
        // The partner's entity has no carrier, so the field is emptied without asking, even on an
        // existing invoice. The handler's branch for 0 then clears the name.
        Atribui(*nota, u"SEQUENCIAL_TRANSPORTADORA"_s, Variant());
        DBEdit13Exit(DBEdit13);
        return;
    }
    const Variant encontrada = q->FieldByName(u"SEQUENCIAL_TRANSPORTADORA"_s).Value();
    // Asks only when an existing invoice would lose a carrier. With 10 stored and 12 found it
    // asks; on a new invoice, or with 0 stored, it replaces silently; with 12 stored there is
    // nothing to replace.
    bool troca = NumeroDe(encontrada) != atual;
    if (troca && !Inserindo(Editor) && atual != 0)
        troca = ui::MessageDlg(u"Deseja alterar a Transportadora da aba de Transporte ?"_s,
                               ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    if (troca) {
        Atribui(*nota, u"SEQUENCIAL_TRANSPORTADORA"_s, encontrada);
        // Written here too, because DBEdit13Exit returns early while the search button is disabled
        // and would leave the former name.
        Atribui(*nota, u"RAZAO_SOCIAL"_s, q->FieldByName(u"RAZAO_SOCIAL"_s).Value());
    }
    // Runs even when the carrier stays the same, which refreshes plate and state and repeats the
    // inactive check.
    DBEdit13Exit(DBEdit13);
}

// ---------------------------------------------------------------------------
// Carrier

void TNota_Entrada_Transporte::DBEdit13Exit(QObject*)
{
    Vincula();
    // The search button's state stands for the lock of the whole field: if it is disabled,
    // directly or through a parent panel, nothing is looked up.
    if (!Editando(Editor) || !b_transportadora->isEnabled())
        return;
    db::Query& nota = *Nota(Editor);
    const double sequencial = Numero(nota, u"SEQUENCIAL_TRANSPORTADORA"_s);
    // An empty field reads as 0 and is valid: the name is cleared, while plate and state stay as
    // they were.
    if (sequencial <= 0) {
        Atribui(nota, u"RAZAO_SOCIAL"_s, Variant());
        return;
    }
    auto q =
        Consulta(Banco(Editor),
                 u"SELECT Razao_Social, PLACA_VEICULO, UF_PLACA, ID_ENTIDADE FROM KORDA_VEN.Transportadora "
                 u"WHERE Sequencial_Transportadora = :SEQUENCIAL"_s,
                 {{u"SEQUENCIAL", Variant(sequencial)}});
    if (q->IsEmpty()) {
        ui::MessageDlg(u"Tranportadora não encontrada ou não cadastrada!"_s, ui::mtWarning, ui::mbOK);
        Foca(DBEdit13);
        // The unknown number stays in the row for correction, and Abort also stops a caller such
        // as AtualizaTransportadoraCTe. Name and plate are not touched.
        rtl::Abort();
    }
    // Copies the carrier's registered plate and state even when they are null, so a plate typed by
    // hand lasts only until this handler next gets this far.
    Atribui(nota, u"PLACA_VEICULO"_s, q->FieldByName(u"PLACA_VEICULO"_s).Value());
    Atribui(nota, u"UF_PLACA"_s, q->FieldByName(u"UF_PLACA"_s).Value());
    Atribui(nota, u"RAZAO_SOCIAL"_s, q->FieldByName(u"RAZAO_SOCIAL"_s).Value());
    // Checked after the assignments: an inactive carrier stays filled in the row, but the user
    // sees the error and the action that led here ends.
    if (EntidadeAtiva(q->FieldByName(u"ID_ENTIDADE"_s).AsFloat()) == 0) {
        ui::MessageDlg(kTransportadoraInativa, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
}

void TNota_Entrada_Transporte::b_transportadoraClick(QObject*)
{
    Vincula();
    Foca(DBEdit13);
    Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.Clear();
    p->Query.SQL.Add(u"SELECT RAZAO_SOCIAL \"Razão Social\", SEQUENCIAL_TRANSPORTADORA \"Código\""_s);
    p->Query.SQL.Add(u"  FROM KORDA_VEN.Transportadora"_s);
    p->Query.SQL.Add(u" WHERE RAZAO_SOCIAL LIKE :WordSearch"_s);
    p->Query.SQL.Add(u" ORDER BY RAZAO_SOCIAL"_s);
    // The result column is counted from 1 in SELECT order: the number is second here, while
    // b_modalidadeClick selects its code first and uses 1.
    p->ResultField = 2;
    p->WordSearch = true;
    // If nothing was stored, the handler ends without running the carrier lookup.
    if (!GravaEscolha(Editor, u"SEQUENCIAL_TRANSPORTADORA"_s, p->Open()))
        return;
    // Writing the field from code fires no exit event, so the lookup that follows typing is called
    // directly.
    DBEdit13Exit(b_transportadora);
}

// ---------------------------------------------------------------------------
// Transport modality and freight cities

void TNota_Entrada_Transporte::b_modalidadeClick(QObject*)
{
    Vincula();
    Foca(DBEdit17);
    Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.Clear();
    p->Query.SQL.Add(u"SELECT CODIGO \"Código\", DESCRICAO \"Descrição\""_s);
    p->Query.SQL.Add(u"  FROM KORDA_MAT.MODALIDADE_TRANSPORTE"_s);
    p->Query.SQL.Add(u" WHERE DESCRICAO LIKE :wordsearch"_s);
    p->ResultField = 1;
    p->WordSearch = true;
    if (!GravaEscolha(Editor, u"CODIGO_MODALIDADE_TRANSPORTE"_s, p->Open()))
        return;
    // Resolves the chosen code just as leaving the edit does, including whether the plate edits
    // are shown.
    DBEdit17Exit(b_modalidade);
}

void TNota_Entrada_Transporte::DBEdit17Exit(QObject*)
{
    Vincula();
    if (!Editando(Editor))
        return;
    db::Query& nota = *Nota(Editor);
    const QString codigo = Texto(nota, u"CODIGO_MODALIDADE_TRANSPORTE"_s).trimmed();
    if (codigo.isEmpty()) {
        // An empty code is accepted. Id and description are cleared with it so that they cannot
        // describe a former modality, and UTILIZA_PLACA becomes 0 to match the hidden plate edits.
        Limpa(nota, {u"ID_MODALIDADE_TRANSPORTE", u"DESCRICAO_MODALIDADE_TRANSP"});
        Atribui(nota, u"UTILIZA_PLACA"_s, Variant(0));
        ExibePlacaVeiculo(false);
        return;
    }
    auto q = Consulta(
        Banco(Editor),
        u"SELECT ID_MODALIDADE_TRANSPORTE, DESCRICAO, UTILIZA_PLACA FROM KORDA_MAT.MODALIDADE_TRANSPORTE "
        u"WHERE CODIGO = :CODIGO"_s,
        {{u"CODIGO", Variant(codigo)}});
    // Aborts before any assignment, so id and description still belong to the last valid code
    // until the user corrects this one.
    if (q->IsEmpty()) {
        ui::MessageDlg(u"Modalidade de Transporte não encontrada!"_s, ui::mtWarning, ui::mbOK);
        Foca(DBEdit17);
        rtl::Abort();
    }
    // The user types CODIGO, while the row also keeps the table's id; both must change together.
    Atribui(nota, u"ID_MODALIDADE_TRANSPORTE"_s, q->FieldByName(u"ID_MODALIDADE_TRANSPORTE"_s).Value());
    Atribui(nota, u"DESCRICAO_MODALIDADE_TRANSP"_s, q->FieldByName(u"DESCRICAO"_s).Value());
    const Variant placa = q->FieldByName(u"UTILIZA_PLACA"_s).Value();
    Atribui(nota, u"UTILIZA_PLACA"_s, placa);
    // Only 1 shows the plate edits; other values hide them.
    ExibePlacaVeiculo(NumeroDe(placa) == 1);
}

// Shared by both cities. Campo and Saida must belong together: the exit handler reads the code
// from the field just written and fills that city's description.
void TNota_Entrada_Transporte::PesquisaCidade(QWidget* Edit, const QString& Campo,
                                              void (TNota_Entrada_Transporte::*Saida)(QObject*),
                                              QObject* Sender)
{
    Vincula();
    Foca(Edit);
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    const Variant escolha =
        p->Open(u"SELECT ID_CIDADE \"Código\", DESCRICAO \"Cidade\", UF FROM KORDA_FIN.CIDADE"_s, 1, 2, 1,
                pgWordSearch, QString());
    // A null result means no city was chosen; returning here keeps a browsed invoice out of edit
    // state.
    if (escolha.isNull())
        return;
    db::Query& nota = *Nota(Editor);
    // The button also works on an invoice that is only being viewed, so the row is put in edit
    // state now that there is something to store.
    if (!Editando(Editor))
        nota.Edit();
    Atribui(nota, Campo, escolha);
    (this->*Saida)(Sender);
}

void TNota_Entrada_Transporte::btnCidadeOrigemClick(QObject* Sender)
{
    PesquisaCidade(DBEdit19, u"ORIGEM_FRETE"_s, &TNota_Entrada_Transporte::DBEdit19Exit, Sender);
}

void TNota_Entrada_Transporte::btnCidadeDestinoClick(QObject* Sender)
{
    PesquisaCidade(DBEdit22, u"DESTINO_FRETE"_s, &TNota_Entrada_Transporte::DBEdit22Exit, Sender);
}

void TNota_Entrada_Transporte::DBEdit19Exit(QObject*)
{
    Vincula();
    // Looks up ORIGEM_FRETE as ID_CIDADE and puts the city's DESCRICAO into CID_ORIG_DESC, the
    // field that DBText_Origem shows.
    PreencheDescricao(Editor, u"ORIGEM_FRETE"_s, u"CID_ORIG_DESC"_s, u"KORDA_FIN.CIDADE"_s, u"ID_CIDADE"_s,
                      u"DESCRICAO"_s);
}

void TNota_Entrada_Transporte::DBEdit22Exit(QObject*)
{
    Vincula();
    // Same lookup for the destination; only the code field and the description field differ from
    // DBEdit19Exit.
    PreencheDescricao(Editor, u"DESTINO_FRETE"_s, u"CID_DEST_DESC"_s, u"KORDA_FIN.CIDADE"_s, u"ID_CIDADE"_s,
                      u"DESCRICAO"_s);
}

// ---------------------------------------------------------------------------
// Queries

QString TNota_Entrada_Transporte::VersaoXmlNfe() const
{
    // If the editor's parameters are open and have the column, their value is final, even when
    // empty; the company's parameters are queried only otherwise.
    if (Editor.Q_Parametros.Active())
        if (const db::Field* f = Editor.Q_Parametros.FindField(u"VERSAO_XML_NFE"_s))
            return f->AsString();
    const db::Query* nota = Nota(Editor);
    // Without an open invoice there is no company to look up, so the result is empty and the
    // caller applies its default.
    if (!nota || !nota->Active())
        return {};
    auto q =
        Consulta(Banco(Editor),
                 u"SELECT VERSAO_XML_NFE FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s,
                 {{u"CODIGO_EMPRESA", Valor(*nota, u"CODIGO_EMPRESA"_s)}});
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

void TNota_Entrada_Transporte::Q_ModalidadeFreteBeforeOpen(db::Dataset&)
{
    // The list query looks only at the first character, so blanks in front must go. An empty
    // version becomes 3.10, whose 3 limits the list to codes 0 to 4 and 9; a version starting with
    // 4 would list all codes.
    const QString versao = VersaoXmlNfe().trimmed();
    Q_ModalidadeFrete.ParamByName(u"VERSAO_XML_NFE"_s).SetAsString(versao.isEmpty() ? u"3.10"_s : versao);
}

void TNota_Entrada_Transporte::Q_ModalidadeTransporteBeforeOpen(db::Dataset&)
{
    // Without an invoice the parameter is null, and since no category equals null in SQL, the
    // result is empty, the same as for a category without presets.
    const db::Query* nota = Nota(Editor);
    Q_ModalidadeTransporte.ParamByName(u"SEQUENCIAL_CATEGORIA_ENTRADA"_s)
        .SetValue(nota ? Valor(*nota, u"SEQUENCIAL_CATEGORIA_ENTRADA"_s) : Variant());
}
