// The CT-e and trip tabs of the web-API manager window: their lists and
// grids, the entries that open the window on them, the selection and the
// send and resolve they offer.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/core/U_eDoc_Grades.h"
#include "module/edoc_manager/cte/U_eDoc_EnvioCTe.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace form_cte {

// A column as field name and heading, both pointers to UTF-16 literals. Literals live for the
// whole program, so entries can be copied without owning anything; a pointer to temporary text
// would dangle.
struct ColunaCTe {
    const char16_t* campo;
    const char16_t* titulo;
};

// Lays a named grid out over the whole page, with columns in the order given. The grid is handed
// the data source as a bare pointer, so the caller keeps ownership and must keep it alive as long
// as the grid uses it.
ui::DataGrid* criaGrade(QWidget* folha, const QString& nome, db::DataSource* fonte,
                        std::initializer_list<ColunaCTe> colunas)
{
    auto* caixa = new QVBoxLayout(folha);
    auto* grade = ui::create<ui::DataGrid>(folha, nome);
    for (const ColunaCTe& c : colunas)
        grade->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.titulo));
    // Runs once the columns have been added, SEL among them, and before applyColumns puts the set
    // into effect.
    colunaSelecaoEdoc(*grade);
    grade->applyColumns();
    grade->setDataSource(fonte);
    caixa->addWidget(grade);
    return grade;
}

// Names the query lacks are skipped, so a list may mention fields that only some versions of the
// SQL return. The format groups thousands and keeps two decimals: 1234.5 shows both decimals, and
// zero shows as a zero amount instead of a blank.
void formataValores(db::Query& q, std::initializer_list<const char*> campos)
{
    for (const char* c : campos)
        if (db::Field* f = q.FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral("#,0.00");
}

} // namespace form_cte

// Sets up both tabs in dependency order: the data sources first, because each grid receives a raw
// pointer to one, then the grids, the handlers that run when a list opens, and the operations
// behind the buttons. The window holds the data sources in unique_ptr members, while the queries
// belong to the core object.
void TF_eDoc::criaAbasCTe()
{
    m_DS_Cte = std::make_unique<db::DataSource>(&m_nucleo->Q_Cte());
    m_DS_Viagem = std::make_unique<db::DataSource>(&m_nucleo->Q_Viagem());
    cxGridDBTCTeAvulso =
        form_cte::criaGrade(TabSheetCTe, QStringLiteral("cxGridDBTCTeAvulso"), m_DS_Cte.get(),
                            {{u"SEL", u""},
                             {u"ID_CTE", u"ID"},
                             {u"ESPECIE", u"Espécie"},
                             {u"SERIE", u"Série"},
                             {u"NUMERO_DOCUMENTO", u"Documento"},
                             {u"DESCRICAO_TIPO_CTE", u"Tipo"},
                             {u"NOME", u"Emitente"},
                             {u"DATA_EMISSAO", u"Data Emissão"},
                             {u"VALOR_PREST_SERVICO_TOTAL", u"Valor Prestação"},
                             {u"SITUACAO_NOTA", u"Situação"},
                             {u"MODO", u"Modo"},
                             {u"PROTOCOLO", u"Protocolo"},
                             {u"NUMERO_AVERBACAO", u"Averbação"},
                             {u"SITUACAO_AVERBACAO", u"Sit. Averbação"},
                             {u"CHAVE_ACESSO", u"Chave de Acesso"}});
    cxGridDBTViagem =
        form_cte::criaGrade(TabSheetViagem, QStringLiteral("cxGridDBTViagem"), m_DS_Viagem.get(),
                            {{u"SEL", u""},
                             {u"ID_CTE", u"ID"},
                             {u"ESPECIE", u"Espécie"},
                             {u"SERIE", u"Série"},
                             {u"NUMERO_DOCUMENTO", u"Documento"},
                             {u"DESTINATARIO_RAZAO_SOCIAL", u"Destinatário"},
                             {u"DATA_EMISSAO", u"Data Emissão"},
                             {u"VALOR_TOTAL_CARGA", u"Valor Carga"},
                             {u"VALOR_PRESTACAO_SERVICO_TOTAL", u"Valor Prestação"},
                             {u"SITUACAO", u"Situação"},
                             {u"MODO", u"Modo"},
                             {u"NUMERO_AVERBACAO", u"Averbação"},
                             {u"SITUACAO_AVERBACAO", u"Sit. Averbação"},
                             {u"CHAVE_ACESSO", u"Chave de Acesso"}});
    // Formats are set from AfterOpen so that they are applied again on every opening, to the
    // fields the query has at that moment.
    m_nucleo->Q_Cte().AfterOpen = [this](db::Dataset&) { Q_CteAfterOpen(); };
    m_nucleo->Q_Viagem().AfterOpen = [this](db::Dataset&) { Q_ViagemAfterOpen(); };
    criaViagemRomaneio();
    criaDocumentosViagem();
    // Both tabs get identical handlers. Which list is meant is settled when the operation runs, by
    // selecionarCTe and the context asking for the page shown.
    for (TAbaEdoc aba : {TAbaEdoc::CTe, TAbaEdoc::Viagem}) {
        // The sender lives for one operation only. Its context calls back into this window, and
        // the selection is rebuilt from the ticks at the moment of the click.
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Envia, [this] {
            TEnvioCTe envio(*m_nucleo, contextoEnvioCTe());
            envio.enviarCTeFacade(selecionarCTe());
        });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Resolve, [this] {
            TEnvioCTe envio(*m_nucleo, contextoEnvioCTe());
            envio.resolverCTeFacade(selecionarCTe());
        });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Cancela, [this] { cancelarCTeFacade(); });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Email, [this] { reenviarEmailCTeFacade(); });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Exporta, [this] { exportarXmlCTeFacade(); });
    }
}

// The first name is the alias that lista_cte_sql::Cte() computes with null turned into 0; the
// other two are plain CT-e columns that reach the list through C.*.
void TF_eDoc::Q_CteAfterOpen()
{
    form_cte::formataValores(m_nucleo->Q_Cte(), {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL",
                                                 "VALOR_TOTAL_CARGA"});
}

void TF_eDoc::Q_ViagemAfterOpen()
{
    form_cte::formataValores(m_nucleo->Q_Viagem(), {"VALOR_TOTAL_CARGA", "VALOR_PRESTACAO_SERVICO_TOTAL"});
}

// Every callback captures this window, so neither the context nor a sender holding it may outlive
// the window.
TContextoEnvioCTe TF_eDoc::contextoEnvioCTe()
{
    TContextoEnvioCTe c;
    c.formaEmissao = [this] { return formaEmissaoCTeSelecionada(); };
    c.motivoContingencia = [this] { return motivoContingenciaSelecionado(); };
    c.idsGradeMostrada = [this] {
        // Any page other than the trip tab is treated as the CT-e tab, so the callback always has
        // one of the two lists to read.
        const TAbaEdoc aba = abaMostrada() == TAbaEdoc::Viagem ? TAbaEdoc::Viagem : TAbaEdoc::CTe;
        db::Query* q = m_nucleo->queryDaAba(aba);
        std::vector<double> ids;
        // A closed list yields an empty vector; reading its fields would have no row to work on.
        if (!q || !q->Active())
            return ids;
        // ordemDaGrade supplies record numbers in display order, which after sorting need not be
        // the query's order. If the grid shows records 3, 1, 2, the ids come out in that sequence.
        // The walk moves the list's current record.
        for (int registro : ordemDaGrade(aba)) {
            q->SetRecNo(registro);
            ids.push_back(q->FieldByName(QStringLiteral("ID_CTE")).AsFloat());
        }
        return ids;
    };
    c.listaMostrada = [this] {
        return m_nucleo->queryDaAba(abaMostrada() == TAbaEdoc::Viagem ? TAbaEdoc::Viagem : TAbaEdoc::CTe);
    };
    c.romaneioMostrado = [this] {
        db::Query& r = m_nucleo->Q_Romaneio();
        // The tests run left to right, so the field is read only on an open list with a row. The
        // value is that of the current row; in every other case the answer is 0.
        return m_nucleo->abaVisivel(TAbaEdoc::Romaneio) && r.Active() && !r.IsEmpty()
                   ? int(r.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger())
                   : 0;
    };
    c.aposEnvio = [this](db::Query& selecao) { averbarSeguroCTe(selecao, true); };
    c.consultarStatusServico = [this] { consultarStatusServicoCTe(); };
    return c;
}

TFormaEmissao TF_eDoc::formaEmissaoCTeSelecionada() const
{
    // The leading :: is required: this method has the same name and would hide the free function
    // that takes the index. That function sees only the combo index, so the reason typed in the
    // window is added afterwards.
    TFormaEmissao f = ::formaEmissaoCTeSelecionada(comboModo->currentIndex());
    f.MotivoContingencia = motivoContingenciaSelecionado();
    return f;
}

// Refills the mode combo and goes back to the first mode, which also becomes the last permitted
// one. vPermiteContigenciaFSDA must already hold the value for the current company, as abreCTe
// arranges.
void TF_eDoc::configurarModosCTe()
{
    // clear, addItems and setCurrentIndex would otherwise emit change signals, and a connected
    // slot would take the refill for a choice by the user.
    const QSignalBlocker bloqueio(comboModo);
    comboModo->clear();
    comboModo->addItems(modosCTe());
    comboModo->setCurrentIndex(0);
    m_ultimoModoPermitido = 0;
    if (!m_nucleo->vPermiteContigenciaFSDA)
        desabilitaFSDA();
}

// Turns the ticks of the grid into a query: key list 1 is emptied, the ID_CTE of each ticked row
// goes in, and the selection query is reopened. With rows 10, 11 and 12 ticked 1, 0, 1, it gets 10
// and 12. No tick, or a closed list, leaves the key list empty. The reference returned is to the
// core's shared query, so the next call replaces its rows.
db::Query& TF_eDoc::selecionarCTe()
{
    LimpaClausulaIn(1);
    const TAbaEdoc aba = abaMostrada() == TAbaEdoc::CTe ? TAbaEdoc::CTe : TAbaEdoc::Viagem;
    db::Query* lista = m_nucleo->queryDaAba(aba);
    if (lista && lista->Active()) {
        // The walk moves the current record, so the user's row is remembered and restored below; a
        // record number of 0 or less means there is no row to go back to.
        const int atual = lista->RecNo();
        for (int registro : ordemDaGrade(aba)) {
            lista->SetRecNo(registro);
            if (lista->FieldByName(QStringLiteral("SEL")).AsString() == u"1")
                InsereClausulaIn(1, lista->FieldByName(QStringLiteral("ID_CTE")).Value());
        }
        if (atual > 0)
            lista->SetRecNo(atual);
    }
    db::Query& selecao = m_nucleo->Q_CTeSelecionado();
    // Closed first so that Open runs the SQL again over the keys just inserted.
    selecao.Close();
    selecao.Open();
    return selecao;
}

// Needs an open list with at least one row: company and CNPJ come from its current row, and the
// parameters, contingency reasons and permitted modes loaded here are those of that one company.
void TF_eDoc::abreCTe(TAbaEdoc aba)
{
    db::Query& lista = *m_nucleo->queryDaAba(aba);
    const double empresa = lista.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    m_nucleo->abreParametros(empresa);
    m_nucleo->setarParametrosEDoc(lista.FieldByName(QStringLiteral("CNPJ")).Value());
    VerificaVencimentoCertificado(QStringLiteral("cte"));
    db::Query& p = m_nucleo->Q_Parametros();
    carregarMotivosContingencia(p.Active() && !p.IsEmpty()
                                    ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    // Must come before configurarModosCTe, which reads this flag to decide whether FS-DA stays
    // available.
    m_nucleo->vPermiteContigenciaFSDA = m_nucleo->permiteContingenciaFSDA(empresa);
    configurarModosCTe();
    ui::setShown(pnlVerificaCertificado, true);
    ui::setShown(Panel1, true);
    ui::setShown(Pnl_Impressao, false);
}

// Closes the queries and leaves a single tab visible. A tab missing from the list would keep
// whatever visibility it had, so a new tab has to be added here too.
void TF_eDoc::preparaAbaCTe(TAbaEdoc aba)
{
    fechaQuerys();
    for (TAbaEdoc outra : {TAbaEdoc::MDFe, TAbaEdoc::NFSe, TAbaEdoc::OrdemCompra, TAbaEdoc::Romaneio,
                           TAbaEdoc::NFe, TAbaEdoc::DFe, TAbaEdoc::CTe, TAbaEdoc::Viagem})
        m_nucleo->mostraAba(outra, outra == aba);
    for (QPushButton* b : {btnExportaRomaneioExcel, BtnCertificados, btnTermoCompromisso, btnComprovante})
        ui::setShown(b, false);
    ui::setShown(Panel4, true);
    ui::setShown(btnDocumentos, true);
    LblDanfeDacte->setText(QStringLiteral("DACTE"));
}

// An empty list ends with a warning and the window is never shown. The check also protects
// abreCTe, which reads the first row. Otherwise the call returns only when the modal window
// closes.
void TF_eDoc::gerenciarCTe()
{
    PageControl1->setActivePage(TabSheetCTe);
    preparaAbaCTe(TAbaEdoc::CTe);
    db::Query& q = m_nucleo->Q_Cte();
    q.Close();
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    abreCTe(TAbaEdoc::CTe);
    ShowModal();
}

void TF_eDoc::gerenciarViagem()
{
    preparaAbaCTe(TAbaEdoc::Viagem);
    // The page shown stays as it was, unless it is one of the tabs just hidden.
    if (!m_nucleo->abaVisivel(abaMostrada()))
        PageControl1->setActivePage(TabSheetViagem);
    db::Query& q = m_nucleo->Q_Viagem();
    q.Close();
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico a ser gerenciado"), ui::mtWarning,
                       ui::mbOK);
        return;
    }
    abreCTe(TAbaEdoc::Viagem);
    // The trip id comes from the first row, so the cursor is put there explicitly before the MDF-e
    // check.
    q.First();
    verificarMDFeRomaneioViagem(0, int(q.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger()));
    ShowModal();
}
