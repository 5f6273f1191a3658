/*
 * Runs the accounts-payable title list: it sets up the queries, builds the search bar, and opens
 * the list with the chosen company and status filters. Changing a title goes through a detail form
 * that this form owns and that works on the same Q_TituloPagar, so both see one current row.
 * Whether a title can be edited depends on its approvals and on a parameter of its company. The
 * queries must exist before the search bar and the detail form are set up, and teardown removes
 * the dependents first.
 */
#include "module/payables/U_Titulo_Pagar.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_SQL.h"
#include "platform/ui/DataLookupCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

TF_Titulo_Pagar* F_Titulo_Pagar = nullptr;

namespace {

// The hourglass while the search runs, restored however it ends.
class Ampulheta {
public:
    // Override cursors form a stack in Qt, so the destructor must pop exactly once for this push;
    // a copy would pop twice, which is why copying is deleted.
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

QString SimNao(bool v)
{
    return v ? u"S"_s : u"N"_s;
}

} // namespace

TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* AOwner)
    : TF_EntryGrid2(AOwner)
{
    setObjectName(u"F_Titulo_Pagar"_s);
    setWindowTitle(u"Título a Pagar"_s);
    CriaConsultas();
    CriaPesquisa();
    MainTable = &Q_TituloPagar;
    m_detalhe = new TF_Titulo_Pagar_Detalhe(*this);
    F_Titulo_Pagar_Detalhe = m_detalhe;
    m_detalhe->MainTable = &Q_TituloPagar;
    // Kept before any search runs, because B_PesquisaClick starts from this text again each time.
    sql_titulo_pagar = Q_TituloPagar.SQL.Text();
    // A first opening with the current company; B_AlteraClick reopens the query for the company of
    // the title being changed.
    Q_BloqueiaAlteracaoTitulo.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(EmpresaAtual());
    Q_BloqueiaAlteracaoTitulo.Open();
}

TF_Titulo_Pagar::~TF_Titulo_Pagar()
{
    // Called while the members are still alive: after this body they are destroyed, and the base
    // class deletes the remaining child widgets later still.
    FormDestroy();
    // Cleared only when it points here, so destroying one form does not drop the pointer to
    // another.
    if (F_Titulo_Pagar == this)
        F_Titulo_Pagar = nullptr;
}

void TF_Titulo_Pagar::FormDestroy()
{
    Q_TituloPagar.Close();
    // The exchange nulls the pointer before the delete, so a second call to FormDestroy would
    // delete a null pointer and do nothing.
    delete std::exchange(m_detalhe, nullptr);
    F_Titulo_Pagar_Detalhe = nullptr;
    // The company box lists DSEmpresa, a member that goes before the
    // widget's children.
    delete std::exchange(Combo_Empresa, nullptr);
}

void TF_Titulo_Pagar::CriaConsultas()
{
    db::Database* banco = &DataModule_Library->Database1;
    Q_TituloPagar.Name = u"Q_TituloPagar"_s;
    Q_TituloPagar.SetDatabase(banco);
    Q_TituloPagar.SQL.SetText(SQLTituloPagar());
    Q_TituloPagar.SetCachedUpdates(true);
    PreparaUpdateSQL1(UpdateSQL1);
    Q_TituloPagar.SetUpdateObject(&UpdateSQL1);
    // HOJE gets just a type here, and the search does not give it a value either.
    Q_TituloPagar.ParamByName(u"HOJE"_s).SetDataType(db::FieldType::DateTime);
    // Starting values, so that the query has its parameters filled before the first search.
    // B_PesquisaClick replaces them, the three statuses below included, with the state of the
    // search bar.
    for (const char* numero : {"CHAVE", "EMPRESA", "RETORNO_PAGFOR"})
        Q_TituloPagar.ParamByName(QString::fromUtf8(numero)).SetAsInteger(0);
    for (const char* status : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        Q_TituloPagar.ParamByName(QString::fromUtf8(status)).SetAsString(u"S"_s);
    Q_TituloPagar.ParamByName(u"USUARIO"_s).SetAsString(QString());
    // The handlers capture this form, and the query is one of its members, so they cannot outlive
    // it.
    Q_TituloPagar.BeforeOpen = [this](db::Dataset& d) { Q_TituloPagarBeforeOpen(d); };
    Q_TituloPagar.AfterOpen = [this](db::Dataset& d) { Q_TituloPagarAfterOpen(d); };
    Q_TituloPagar.AfterInsert = [this](db::Dataset& d) { Q_TituloPagarAfterInsert(d); };
    Q_TituloPagar.BeforePost = [this](db::Dataset& d) { Q_TituloPagarBeforePost(d); };
    Q_TituloPagar.AfterPost = [this](db::Dataset& d) { Q_TituloPagarAfterPost(d); };
    Q_TituloPagar.AfterEdit = [this](db::Dataset& d) { Q_TituloPagarAfterEdit(d); };
    Q_TituloPagar.AfterScroll = [this](db::Dataset& d) { Q_TituloPagarAfterScroll(d); };
    DS_TituloPagar.SetDataSet(&Q_TituloPagar);

    Q_Empresa.Name = u"Q_Empresa"_s;
    Q_Empresa.SetDatabase(banco);
    // TO_CHAR with '09' leaves a leading blank for the sign, hence the TRIM: company 1 shows as
    // "(01) " and its name. The added row with code 0 stands for all companies, and 0 is also what
    // the search passes when no company row is available.
    Q_Empresa.SQL.SetText(u"SELECT CODIGO_EMPRESA, '(' || TRIM(TO_CHAR(CODIGO_EMPRESA, '09')) || ') ' || "
                          u"RAZAO_SOCIAL RAZAO_SOCIAL\n"
                          u"  FROM KORDA_FIS.EMPRESA\n"
                          u" WHERE KORDA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
                          u"UNION\n"
                          u"SELECT 0, '<Todas>' FROM DUAL\n"
                          u" ORDER BY 2"_s);
    DSEmpresa.SetDataSet(&Q_Empresa);

    Q_BloqueiaAlteracaoTitulo.Name = u"Q_BloqueiaAlteracaoTitulo"_s;
    Q_BloqueiaAlteracaoTitulo.SetDatabase(banco);
    Q_BloqueiaAlteracaoTitulo.SQL.SetText(u"SELECT ALTERA_TITULO_PAGAR FROM KORDA_FIN.PARAMETROS\n"
                                          u" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);

    Q_Ocorrencias.Name = u"Q_Ocorrencias"_s;
    Q_Ocorrencias.SetDatabase(banco);
    // SUM without GROUP BY returns one row even when no occurrence matches, with a null VALOR, so
    // an emptiness test on this query does not tell whether there were any.
    Q_Ocorrencias.SQL.SetText(u"SELECT SUM(TO_NUMBER(H.COMPLEMENTO)) VALOR\n"
                              u"  FROM KORDA_FIN.HISTORICO_OCORRENCIA H, KORDA_FIN.OCORRENCIA_PAGAR O\n"
                              u" WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
                              u"   AND O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
                              u"   AND O.TIPO_COMPLEMENTO = 'N'\n"
                              u"   AND O.CAMPO_MODIFICACAO = 'A'\n"
                              u"   AND O.TIPO_MODIFICACAO = 'A'\n"
                              u"   AND O.ATUALIZA_TITULO = 1"_s);

    // An empty result means that the company is not among the permitted ones.
    Q_ValidaEmpresa.Name = u"Q_ValidaEmpresa"_s;
    Q_ValidaEmpresa.SetDatabase(banco);
    Q_ValidaEmpresa.SQL.SetText(
        u"SELECT CODIGO_EMPRESA FROM KORDA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);
}

void TF_Titulo_Pagar::CriaPesquisa()
{
    auto* barra = new QHBoxLayout(Panel_Client);
    Combo_Empresa = new ui::DataLookupCombo(Panel_Client);
    Combo_Empresa->setObjectName(u"Combo_Empresa"_s);
    Combo_Empresa->setListSource(&DSEmpresa);
    Combo_Empresa->setKeyField(u"CODIGO_EMPRESA"_s);
    Combo_Empresa->setListField(u"RAZAO_SOCIAL"_s);
    barra->addWidget(Combo_Empresa);
    // Appends the box to the bar as well as creating it, so the order of the calls is the order on
    // screen.
    const auto caixa = [&](const char* nome, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), Panel_Client);
        c->setObjectName(QString::fromUtf8(nome));
        barra->addWidget(c);
        return c;
    };
    CheckBox1 = caixa("CheckBox1", "Abertos");
    // Only open titles are asked for until the user ticks another box, although the query's
    // initial parameters had all three statuses at "S".
    CheckBox1->setChecked(true);
    CheckBox2 = caixa("CheckBox2", "Liquidados");
    CheckBox3 = caixa("CheckBox3", "Vencidos");
    CheckBox4 = caixa("CheckBox4", "PagFor");
    B_Pesquisa = new QToolButton(Panel_Client);
    B_Pesquisa->setObjectName(u"B_Pesquisa"_s);
    B_Pesquisa->setText(u"&Pesquisa"_s);
    barra->addWidget(B_Pesquisa);
    barra->addStretch();
    LigaClique(B_Pesquisa, [this](QObject* sender) { B_PesquisaClick(sender); });
}

void TF_Titulo_Pagar::B_PesquisaClick(QObject*)
{
    // Declared first so that its destructor restores the cursor on leaving the method, even if
    // Open throws.
    Ampulheta ampulheta;
    Q_TituloPagar.SQL.SetText(sql_titulo_pagar);
    // The company comes from the current row of Q_Empresa, not from the combo itself. A closed or
    // empty query gives 0.
    const double empresa =
        Q_Empresa.Active() && !Q_Empresa.IsEmpty() ? Q_Empresa.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat() : 0;
    Q_TituloPagar.ParamByName(u"EMPRESA"_s).SetAsFloat(empresa);
    Q_TituloPagar.ParamByName(u"USUARIO"_s).SetAsString(UsuarioBanco());
    Q_TituloPagar.ParamByName(u"CHAVE"_s).SetAsFloat(0);
    Q_TituloPagar.ParamByName(u"ABERTO"_s).SetAsString(SimNao(CheckBox1->isChecked()));
    Q_TituloPagar.ParamByName(u"LIQUIDADO"_s).SetAsString(SimNao(CheckBox2->isChecked()));
    Q_TituloPagar.ParamByName(u"VENCIDO"_s).SetAsString(SimNao(CheckBox3->isChecked()));
    Q_TituloPagar.ParamByName(u"RETORNO_PAGFOR"_s).SetAsInteger(CheckBox4->isChecked() ? 1 : 0);
    Q_TituloPagar.Open();
}

void TF_Titulo_Pagar::B_AlteraClick(QObject* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    db::Dataset& T = Q_TituloPagar;
    // Both counts must be zero or less: one approval or one "visto" is enough to make the title
    // depend on the company's parameter.
    const bool semAprovacao = T.FieldByName(u"EXISTE_APROVACAO"_s).AsFloat() <= 0 &&
                              T.FieldByName(u"EXISTE_VISTO"_s).AsFloat() <= 0;
    // Reopened for the title's own company, since a search over all companies can list titles of
    // several.
    Q_BloqueiaAlteracaoTitulo.Close();
    Q_BloqueiaAlteracaoTitulo.ParamByName(u"CODIGO_EMPRESA"_s)
        .SetValue(T.FieldByName(u"CODIGO_EMPRESA"_s).Value());
    Q_BloqueiaAlteracaoTitulo.Open();
    // A company without a parameters row does not permit the change. For example, EXISTE_APROVACAO
    // 1 with ALTERA_TITULO_PAGAR 0 opens the detail form without AlteraRegistro, while a 1 in the
    // parameter lets the edit through.
    const bool permiteAlterar =
        !Q_BloqueiaAlteracaoTitulo.IsEmpty() &&
        Q_BloqueiaAlteracaoTitulo.FieldByName(u"ALTERA_TITULO_PAGAR"_s).AsFloat() != 0;
    if (semAprovacao || permiteAlterar) {
        // The flag is set before the detail form is started, in both branches, as the form is
        // reused and would otherwise keep the value of the previous title.
        m_detalhe->AtivaOuDesativa = true;
        m_detalhe->b_parcela->setEnabled(false);
        m_detalhe->AlteraRegistro(Q_TituloPagar);
    } else {
        m_detalhe->AtivaOuDesativa = false;
        m_detalhe->ShowModal();
    }
    // The key is read from the current row at this point, after the detail form's call has
    // returned, and the query is closed first so that it runs again with the new key.
    m_detalhe->Q_Total.Close();
    m_detalhe->Q_Total.ParamByName(u"CHAVE"_s).SetValue(T.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value());
    m_detalhe->Q_Total.Open();
}

bool TF_Titulo_Pagar::habilitarDataEmissao(db::Dataset& DataSet)
{
    // The parameter lookup stands last, so it runs just for a new row whose ORIGEM starts with a
    // capital "D"; an empty ORIGEM fails before it.
    return DataSet.State() == db::DataSetState::Insert &&
           DataSet.FieldByName(u"ORIGEM"_s).AsString().startsWith(u'D') && DiasEmissaoAvulso() > 0;
}

int TF_Titulo_Pagar::DiasEmissaoAvulso()
{
    const rtl::Variant v = BuscaValorCampo(u"KORDA_FIS.PARAMETRO_CONTABIL"_s, u"VALOR_N"_s, u"NOME"_s,
                                           QString(), rtl::Variant(u"p$dias_emissao_titulo_avulso"_s));
    // A missing parameter counts as 0, which keeps the issue date disabled. The value is cut to 16
    // bits: 30 stays 30, but 40000 becomes -25536 and, being below zero, also disables the date.
    return v.isNull() ? 0 : int(std::int16_t(v.toInt()));
}
