#include "module/invoice_editor/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_PesquisaGlobal_Busca.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos_SQL.h"
#include "platform/db/Database.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
namespace sql = documentos_sql;

TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo* F_Nota_entrada_Detalhe_Documento_Referenciados_Novo =
    nullptr;

namespace {

// One page's grid of labelled fields.
class Grade {
public:
    Grade(QWidget* pagina, db::DataSource* fonte)
        : m_pagina(pagina)
        , m_fonte(fonte)
        , m_grade(new QGridLayout)
    {
        static_cast<QVBoxLayout*>(pagina->layout())->addLayout(m_grade);
        static_cast<QVBoxLayout*>(pagina->layout())->addStretch();
    }

    QLabel* Rotulo(const QString& texto)
    {
        m_ultimo = new QLabel(texto, m_pagina);
        m_grade->addWidget(m_ultimo, m_linha, 0);
        return m_ultimo;
    }

    // A field bound to the row; a display field only shows what the look-ups fill.
    ui::DataEdit* Edit(const QString& rotulo, const QString& nome, const QString& campo, bool exibe = false,
                       QToolButton** botao = nullptr, const QString& nomeBotao = QString())
    {
        Rotulo(rotulo);
        auto* e = ui::create<ui::DataEdit>(m_pagina, nome);
        e->setDataSource(m_fonte);
        e->setDataField(campo);
        if (exibe) {
            e->setEnabled(false);
            e->dataLink().ReadOnly = true;
        }
        m_grade->addWidget(e, m_linha, 1);
        if (botao) {
            *botao = ui::create<QToolButton>(m_pagina, nomeBotao);
            (*botao)->setText(u"..."_s);
            (*botao)->setFocusPolicy(Qt::NoFocus);
            ui::attachLookupButton(e, *botao);
            m_grade->addWidget(*botao, m_linha, 2);
        }
        ++m_linha;
        return e;
    }

    template <class T> T* Controle(const QString& rotulo, const QString& nome)
    {
        Rotulo(rotulo);
        auto* c = ui::create<T>(m_pagina, nome);
        m_grade->addWidget(c, m_linha++, 1);
        return c;
    }

    QLabel* Ultimo() const { return m_ultimo; }

private:
    QLabel* m_ultimo = nullptr;
    QWidget* m_pagina;
    db::DataSource* m_fonte;
    QGridLayout* m_grade;
    int m_linha = 0;
};

// The framework's look-up over a statement whose values are bound: they are
// given to its query once the statement is wrapped, and kept by the search.
class TPesquisaDocumento : public TF_PesquisaGlobal2 {
public:
    rtl::Variant Abre(const QString& SQL, const db::Params& Parametros, int ResultField, int DefaultField,
                      int DefaultOperator)
    {
        Query.Close();
        Query.SetDatabase(&BancoFramework());
        EscreveConsultaPesquisa(Query.SQL, SQL);
        Query.Params.AssignValues(Parametros);
        Query.Open();
        B_Pesquisa->setVisible(true);
        ui::setShown(Panel1, true);
        Pesquisar1->setEnabled(true);
        PreencheColunas(DefaultField, DefaultOperator);
        return MostraEResultado(ResultField);
    }
};

void focaSeVisivelNaJanela(QWidget* controle)
{
    if (controle && controle->isEnabled() && controle->isVisibleTo(controle->window()) &&
        controle->focusPolicy() != Qt::NoFocus)
        controle->setFocus();
}

} // namespace

TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(
    TNota_Entrada_Documentos& documentos)
    : TF_DetailGrid5(nullptr)
    , DS_DocumentosRelacionados(&documentos.q_DocumentosRelacionados)
    , DS_modeloDocumentoFiscal(&Q_modeloDocumentoFiscal)
    , Documentos(documentos)
{
    setObjectName(u"F_Nota_entrada_Detalhe_Documento_Referenciados_Novo"_s);
    setWindowTitle(u"Detalhes Documentos Relacionados"_s);
    resize(640, 360);
    Q_modeloDocumentoFiscal.Name = u"Q_modeloDocumentoFiscal"_s;
    Q_modeloDocumentoFiscal.SetDatabase(&Banco());
    Q_modeloDocumentoFiscal.SQL.SetText(sql::ModelosDocumentoFiscal());
    CriaPaginas();
    LigaEventos();
    F_Nota_entrada_Detalhe_Documento_Referenciados_Novo = this;
}

TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::~TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo()
{
    if (F_Nota_entrada_Detalhe_Documento_Referenciados_Novo == this)
        F_Nota_entrada_Detalhe_Documento_Referenciados_Novo = nullptr;
    // The bound controls are children, freed after the data sources they show.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* ligado = dynamic_cast<ui::DataAware*>(w))
            ligado->setDataSource(nullptr);
    if (DBLookupComboBox1)
        DBLookupComboBox1->setListSource(nullptr);
}

db::Query& TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Doc() const
{
    return Documentos.q_DocumentosRelacionados;
}

db::Field& TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Campo(const char* nome) const
{
    return Doc().FieldByName(QString::fromUtf8(nome));
}

db::Field& TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Nota(const char* nome) const
{
    return Documentos.Editor.MainTable->FieldByName(QString::fromUtf8(nome));
}

db::Database& TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Banco() const
{
    return *Documentos.Editor.MainTable->GetDatabase();
}

QWidget* TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::PaginaAtiva() const
{
    return pc_Notas->activePage();
}

// ---------------------------------------------------------------------------
// Controls

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::CriaPaginas()
{
    auto* cliente = new QVBoxLayout(Panel_Client);
    cliente->setContentsMargins(2, 2, 2, 2);
    pc_Notas = ui::create<ui::PageControl>(Panel_Client, u"pc_Notas"_s);
    cliente->addWidget(pc_Notas);
    ts_nota_entrada = pagina(pc_Notas, "ts_nota_entrada", "Nota Entrada");
    ts_nota_saida = pagina(pc_Notas, "ts_nota_saida", "Nota Saída");
    TabNFP = pagina(pc_Notas, "TabNFP", "Recebimento de Gado");
    TabNP = pagina(pc_Notas, "TabNP", "Nota Fiscal Produtor");
    TabCTe = pagina(pc_Notas, "TabCTe", "CT-e");
    CriaNotaEntrada();
    CriaNotaSaida();
    CriaRecebimento();
    CriaProdutor();
    CriaCTe();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::CriaNotaEntrada()
{
    Grade g(ts_nota_entrada, &DS_DocumentosRelacionados);
    edt_fornecedor_cliente_ne =
        g.Edit(u"Fornecedor/Cliente"_s, u"edt_fornecedor_cliente_ne"_s, u"CODIGO_FORNECEDOR"_s, false,
               &b_fornecedor_cliente_ne, u"b_fornecedor_cliente_ne"_s);
    edt_cliente_fornecedor_ne = g.Edit(QString(), u"edt_cliente_fornecedor_ne"_s, u"CLIENTE_FORNECEDOR"_s);
    edt_numero_nota_ne = g.Edit(u"Nº Nota"_s, u"edt_numero_nota_ne"_s, u"NUMERO_DOCUMENTO"_s, false,
                                &b_numero_nota_ne, u"b_numero_nota_ne"_s);
    edt_especie_ne = g.Edit(u"Espécie"_s, u"edt_especie_ne"_s, u"ESPECIE"_s, true);
    edt_serie_ne = g.Edit(u"Série"_s, u"edt_serie_ne"_s, u"SERIE"_s, true);
    edt_data_entrada_ne = g.Edit(u"Data Entrada"_s, u"edt_data_entrada_ne"_s, u"DATA_ENTRADA"_s);
    edt_chave_ne = g.Edit(u"Chave de Acesso"_s, u"edt_chave_ne"_s, u"CHAVE_ACESSO"_s, true);
    edt_valor_rateio = g.Edit(u"Valor Rateio"_s, u"edt_valor_rateio"_s, u"VALOR_RATEIO"_s);
    lbl_valor_rateio = g.Ultimo();
    lbl_valor_rateio->setObjectName(u"lbl_valor_rateio"_s);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::CriaNotaSaida()
{
    Grade g(ts_nota_saida, &DS_DocumentosRelacionados);
    edt_romaneio_ns = g.Edit(u"Romaneio"_s, u"edt_romaneio_ns"_s, u"SEQUENCIAL_ROMANEIO"_s, false,
                             &b_romaneio_ns, u"b_romaneio_ns"_s);
    edt_numero_nota_ns = g.Edit(u"Nº Nota"_s, u"edt_numero_nota_ns"_s, u"NUMERO_DOCUMENTO"_s, false,
                                &b_numero_nota_ns, u"b_numero_nota_ns"_s);
    edt_cliente_ns = g.Controle<QLineEdit>(u"Cliente"_s, u"edt_cliente_ns"_s);
    edt_especie_ns = g.Edit(u"Espécie"_s, u"edt_especie_ns"_s, u"ESPECIE"_s, true);
    edt_serie_ns = g.Edit(u"Série"_s, u"edt_serie_ns"_s, u"SERIE"_s, true);
    edt_chave_ns = g.Edit(u"Chave de Acesso"_s, u"edt_chave_ns"_s, u"CHAVE_ACESSO"_s, true);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::CriaRecebimento()
{
    Grade g(TabNFP, &DS_DocumentosRelacionados);
    edtforn = g.Edit(u"Fornecedor"_s, u"edtforn"_s, u"CODIGO_FORNECEDOR"_s, false, &B_FORN, u"B_FORN"_s);
    edt_descricao_fornecedor =
        g.Edit(QString(), u"edt_descricao_fornecedor"_s, u"DESCRICAO_FORNECEDOR"_s, true);
    EDTnfp = g.Edit(u"Nota"_s, u"EDTnfp"_s, u"ID_NOTA_FISCAL_PRODUTOR"_s, false, &BT_NFP, u"BT_NFP"_s);
    edt_descricao_nota = g.Edit(QString(), u"edt_descricao_nota"_s, u"DESCRICAO_NOTA"_s, true);
    edt_serie_nfp = g.Edit(u"Série"_s, u"edt_serie_nfp"_s, u"SERIE"_s, true);
    edt_valor_nfp = g.Edit(u"Valor"_s, u"edt_valor_nfp"_s, u"VALOR_TOTAL"_s, true);
    edtRecebimento = g.Edit(u"Recebimento"_s, u"edtRecebimento"_s, u"ID_RECEBIMENTO_GADO"_s, false,
                            &b_recebimento, u"b_recebimento"_s);
    edt_valor_frete = g.Edit(u"Frete"_s, u"edt_valor_frete"_s, u"VALOR_FRETE"_s);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::CriaProdutor()
{
    Grade g(TabNP, &DS_DocumentosRelacionados);
    DBLookupComboBox1 = g.Controle<ui::DataLookupCombo>(u"Modelo Documento Fiscal"_s, u"DBLookupComboBox1"_s);
    DBLookupComboBox1->setListSource(&DS_modeloDocumentoFiscal);
    DBLookupComboBox1->setKeyField(u"CODIGO"_s);
    DBLookupComboBox1->setListField(u"DESCRICAO"_s);
    DBLookupComboBox1->setDataSource(&DS_DocumentosRelacionados);
    DBLookupComboBox1->setDataField(u"NP_MODELO_DOCUMENTO_FISCAL"_s);
    cbEspecieNP = g.Controle<ui::DataComboBox>(u"Espécie"_s, u"cbEspecieNP"_s);
    cbEspecieNP->setItems({u"NF"_s, u"NFe"_s, u"NFP"_s});
    cbEspecieNP->setDataSource(&DS_DocumentosRelacionados);
    cbEspecieNP->setDataField(u"ESPECIE"_s);
    cbEspecieNP->setEnabled(false);
    edtChaveNP = g.Edit(u"Chave de Acesso"_s, u"edtChaveNP"_s, u"CHAVE_ACESSO"_s);
    edtNumeroNP = g.Edit(u" Número"_s, u"edtNumeroNP"_s, u"NUMERO_DOCUMENTO"_s);
    edtNumeroNP->setMaxLength(9);
    edtSerieNP = g.Edit(u"Série / Sub-Série"_s, u"edtSerieNP"_s, u"SERIE"_s);
    edtSerieNP->setCharCase(ui::CharCase::ecUpperCase);
    DBEdit2 =
        g.Edit(u"Pecuarista"_s, u"DBEdit2"_s, u"CODIGO_ENTIDADE"_s, false, &SpeedButton3, u"SpeedButton3"_s);
    SpeedButton3->setToolTip(u"Pesquisa Proprietários"_s);
    edt_pecuarista = g.Edit(QString(), u"edt_pecuarista"_s, u"CLIENTE_FORNECEDOR"_s, true);
    DBEdit3 = g.Edit(u"Propriedade Rural"_s, u"DBEdit3"_s, u"NP_ID_PROPRIEDADE_RURAL"_s, false,
                     &SpeedButton12, u"SpeedButton12"_s);
    SpeedButton12->setToolTip(u"Pesquisa Propriedades Rurais"_s);
    edt_propriedade = g.Edit(QString(), u"edt_propriedade"_s, u"DESC_PROPRIEDADE_RURAL"_s, true);
    edtDataEmissaoNP = g.Controle<ui::DataDateEdit>(u"Data Emissão"_s, u"edtDataEmissaoNP"_s);
    edtDataEmissaoNP->setDataSource(&DS_DocumentosRelacionados);
    edtDataEmissaoNP->setDataField(u"DATA_EMISSAO"_s);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::CriaCTe()
{
    Grade g(TabCTe, &DS_DocumentosRelacionados);
    edtNumeroCTe = g.Edit(u"CT-e"_s, u"edtNumeroCTe"_s, u"ID_CTE"_s, false, &spbBuscaCTe, u"spbBuscaCTe"_s);
    edt_especie_cte = g.Edit(u"Espécie"_s, u"edt_especie_cte"_s, u"ESPECIE"_s, true);
    edt_serie_cte = g.Edit(u"Série"_s, u"edt_serie_cte"_s, u"SERIE"_s, true);
    edt_data_cte = g.Edit(u"Data Emissão"_s, u"edt_data_cte"_s, u"DATA_EMISSAO"_s);
    edt_chave_cte = g.Edit(u"Chave de Acesso"_s, u"edt_chave_cte"_s, u"CHAVE_ACESSO"_s, true);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::LigaEventos()
{
    using Tela = TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
    const auto liga = [this](ui::Event<QObject*>& evento, void (Tela::*handler)(QObject*)) {
        evento = [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    const auto entra = [&](QWidget* c, void (Tela::*h)(QObject*)) { liga(ui::events(c).OnEnter, h); };
    const auto sai = [&](QWidget* c, void (Tela::*h)(QObject*)) { liga(ui::events(c).OnExit, h); };
    const auto clica = [&](QObject* c, void (Tela::*h)(QObject*)) { liga(ui::events(c).OnClick, h); };
    entra(edt_fornecedor_cliente_ne, &Tela::edt_fornecedor_cliente_neEnter);
    sai(edt_fornecedor_cliente_ne, &Tela::edt_fornecedor_cliente_neExit);
    clica(b_fornecedor_cliente_ne, &Tela::b_fornecedor_cliente_neClick);
    entra(edt_numero_nota_ne, &Tela::edt_numero_nota_neEnter);
    sai(edt_numero_nota_ne, &Tela::edt_numero_nota_neExit);
    clica(b_numero_nota_ne, &Tela::b_numero_nota_neClick);
    entra(edt_romaneio_ns, &Tela::edt_romaneio_nsEnter);
    sai(edt_romaneio_ns, &Tela::edt_romaneio_nsExit);
    clica(b_romaneio_ns, &Tela::b_romaneio_nsClick);
    entra(edt_numero_nota_ns, &Tela::edt_numero_nota_nsEnter);
    sai(edt_numero_nota_ns, &Tela::edt_numero_nota_nsExit);
    clica(b_numero_nota_ns, &Tela::b_numero_nota_nsClick);
    clica(B_FORN, &Tela::B_FORNClick);
    sai(edtforn, &Tela::edtfornExit);
    clica(BT_NFP, &Tela::BT_NFPClick);
    sai(EDTnfp, &Tela::EDTnfpExit);
    clica(b_recebimento, &Tela::b_recebimentoClick);
    sai(edtRecebimento, &Tela::edtRecebimentoExit);
    clica(DBLookupComboBox1, &Tela::DBLookupComboBox1CloseUp);
    sai(DBLookupComboBox1, &Tela::DBLookupComboBox1CloseUp);
    entra(DBEdit2, &Tela::DBEdit2Enter);
    sai(DBEdit2, &Tela::DBEdit2Exit);
    clica(SpeedButton3, &Tela::SpeedButton3Click);
    clica(SpeedButton12, &Tela::SpeedButton12Click);
    sai(DBEdit3, &Tela::DBEdit3Exit);
    entra(edtNumeroCTe, &Tela::edtNumeroCTeEnter);
    sai(edtNumeroCTe, &Tela::edtNumeroCTeExit);
    clica(spbBuscaCTe, &Tela::spbBuscaCTeClick);
    pc_Notas->OnChange = [this](QObject* sender) { pc_NotasChange(sender); };
}

// ---------------------------------------------------------------------------
// Show, save, new

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    FechaAposGravar = false;
    for (QWidget* p : {ts_nota_entrada, ts_nota_saida, TabNFP, TabNP, TabCTe})
        pc_Notas->setTabVisible(p->objectName(), false);
    if (Doc().State() == db::DataSetState::Edit)
        MostraPaginasAlteracao();
    else if (Doc().State() == db::DataSetState::Insert)
        MostraPaginasNovo();
    MostraPaginaDoTipo();
    FocaPrimeiroCampo();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::MostraPaginasAlteracao()
{
    const bool produtor = Campo("ID_NOTA_FISCAL_PRODUTOR").AsFloat() != 0;
    const bool entrada = Campo("NOTA_ENTRADA_RELACIONADA").AsFloat() != 0;
    const bool saida = Campo("NOTA_SAIDA_RELACIONADA").AsFloat() != 0;
    const auto mostra = [this](QWidget* p, bool grava, bool novo) {
        pc_Notas->setTabVisible(p->objectName(), true);
        pc_Notas->setActivePage(p);
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
    };
    if (produtor && !entrada && !saida) {
        mostra(TabNFP, true, true);
    } else if (saida && !produtor && !entrada) {
        mostra(ts_nota_saida, false, false);
        for (QWidget* c : {static_cast<QWidget*>(edt_romaneio_ns), static_cast<QWidget*>(edt_numero_nota_ns)}) {
            HabilitaCampo(c, false);
            c->setEnabled(false);
        }
        b_romaneio_ns->setEnabled(false);
        b_numero_nota_ns->setEnabled(false);
    } else if (entrada && !produtor && !saida) {
        mostra(ts_nota_entrada, true, false);
        for (QWidget* c :
             {static_cast<QWidget*>(edt_fornecedor_cliente_ne), static_cast<QWidget*>(edt_numero_nota_ne)}) {
            HabilitaCampo(c, false);
            c->setEnabled(false);
        }
        b_fornecedor_cliente_ne->setEnabled(false);
        b_numero_nota_ne->setEnabled(false);
    } else if (Documentos.TipoDocumentos() == u"NP") {
        mostra(TabNP, true, true);
    }
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::MostraPaginasNovo()
{
    for (QWidget* p : {ts_nota_entrada, ts_nota_saida, TabNFP})
        pc_Notas->setTabVisible(p->objectName(), true);
    B_Grava->setEnabled(true);
    B_Novo->setEnabled(true);
    for (QWidget* c : {edt_romaneio_ns, edt_numero_nota_ns, edt_numero_nota_ne, edt_fornecedor_cliente_ne,
                       edt_valor_rateio}) {
        HabilitaCampo(c, true);
        c->setEnabled(true);
    }
    for (QToolButton* b : {b_romaneio_ns, b_numero_nota_ns, b_fornecedor_cliente_ne, b_numero_nota_ne})
        b->setEnabled(true);
    for (const char* c : {"ID_NOTA_FISCAL_PRODUTOR", "NUMERO_DOCUMENTO", "SEQUENCIAL_ROMANEIO",
                          "CODIGO_FORNECEDOR", "SERIE", "CHAVE_ACESSO", "ESPECIE"})
        Campo(c).Clear();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::MostraPaginaDoTipo()
{
    const QString tipo = Documentos.TipoDocumentos();
    QWidget* pagina = tipo == u"NE"   ? ts_nota_entrada
                      : tipo == u"NS" ? ts_nota_saida
                      : tipo == u"RG" ? TabNFP
                      : tipo == u"NP" ? TabNP
                      : tipo == u"CT" ? TabCTe
                                      : nullptr;
    if (!pagina)
        return;
    for (QWidget* p : {ts_nota_entrada, ts_nota_saida, TabNFP, TabNP, TabCTe})
        pc_Notas->setTabVisible(p->objectName(), p == pagina);
    pc_Notas->setActivePage(pagina);
    if (pagina == ts_nota_entrada) {
        ui::setShown(lbl_valor_rateio, Documentos.RateioManual());
        ui::setShown(edt_valor_rateio, Documentos.RateioManual());
    }
    if (pagina != TabNP)
        return;
    Q_modeloDocumentoFiscal.Close();
    Q_modeloDocumentoFiscal.Open();
    vPecuaristaOld = 0;
    if (Doc().State() == db::DataSetState::Insert) {
        Campo("DATA_EMISSAO").SetAsDateTime(std::floor(DataHoraServidor()));
        Campo("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(4);
        AjustaChaveProdutor(false);
        Campo("ESPECIE").SetAsString(u"NFP"_s);
    } else {
        AjustaChaveProdutor(Campo("ESPECIE").AsString() == u"NFe");
        if (!Editando(Doc()))
            Doc().Edit();
    }
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::FocaPrimeiroCampo()
{
    if (pc_Notas->isTabVisible(u"ts_nota_entrada"_s))
        focaSeVisivelNaJanela(edt_fornecedor_cliente_ne);
    if (pc_Notas->isTabVisible(u"ts_nota_saida"_s))
        focaSeVisivelNaJanela(edt_romaneio_ns);
    if (pc_Notas->isTabVisible(u"TabNFP"_s))
        focaSeVisivelNaJanela(edtforn);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Grava()
{
    TF_DetailGrid5::Grava();
    Documentos.LimpaDocumentosAposGravar();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_GravaClick(QObject* Sender)
{
    TF_DetailGrid5::B_GravaClick(Sender);
}

// Save and a new row on the same screen; after a manifest expansion the screen closes instead.
void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_NovoClick(QObject* Sender)
{
    QWidget* ativa = PaginaAtiva();
    if (ativa == ts_nota_entrada)
        focaSeVisivelNaJanela(edt_fornecedor_cliente_ne);
    else if (ativa == ts_nota_saida)
        focaSeVisivelNaJanela(edt_romaneio_ns);
    else if (ativa == TabNFP)
        focaSeVisivelNaJanela(edtforn);
    ExecutaOnExit();
    Grava();
    if (FechaAposGravar) {
        close();
        return;
    }
    nota_entrada_relacionada = rtl::Variant();
    nota_saida_relacionada = rtl::Variant();
    Novo();
    FormShow(Sender);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::pc_NotasChange(QObject*)
{
    limparCampos();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::limparCampos()
{
    if (!Editando(Doc()))
        return;
    for (const char* c :
         {"ID_NOTA_FISCAL_PRODUTOR", "NUMERO_DOCUMENTO", "SEQUENCIAL_ROMANEIO", "CODIGO_FORNECEDOR", "SERIE",
          "CHAVE_ACESSO", "ESPECIE", "ID_RECEBIMENTO_GADO", "DESCRICAO_FORNECEDOR", "DESCRICAO_NOTA",
          "VALOR_FRETE", "CLIENTE_FORNECEDOR", "DATA_ENTRADA", "ID_CTE"})
        Campo(c).Clear();
    nota_entrada_relacionada = rtl::Variant();
    nota_saida_relacionada = rtl::Variant();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaClick(QWidget* Alvo, const QString& SQL,
                                                                           QObject* Sender, int Coluna,
                                                                           const db::Params& Parametros,
                                                                           int ColunaPadrao,
                                                                           int OperadorPadrao)
{
    sql_busca = SQL;
    TPesquisaDocumento pesquisa;
    result = pesquisa.Abre(SQL, Parametros, Coluna, ColunaPadrao, OperadorPadrao);
    auto* alvo = dynamic_cast<ui::DataAware*>(Alvo);
    db::Field* campo = alvo ? alvo->Field() : nullptr;
    if (!campo)
        return;
    if (!Editando(Doc()))
        Doc().Edit();
    if (result.isNull()) {
        campo->Clear();
        return;
    }
    campo->SetValue(result);
    if (ui::ControlEvents* eventos = ui::findEvents(Alvo); eventos && eventos->OnExit)
        eventos->OnExit(Sender);
}

double TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EntidadeParceira() const
{
    return sql::Valor(Banco(), sql::EntidadeParceira(),
                      {{u"codigo_fornecedor"_s, Nota("CODIGO_FORNECEDOR").AsFloat()},
                       {u"codigo_cliente"_s, Nota("CODIGO_CLIENTE").AsFloat()}})
        .toFloat();
}

bool TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::RomaneioInformado() const
{
    return !Campo("SEQUENCIAL_ROMANEIO").AsString().trimmed().isEmpty();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::AjustaChaveProdutor(bool habilita)
{
    HabilitaCampo(edtChaveNP, habilita);
    edtChaveNP->setEnabled(habilita);
}
