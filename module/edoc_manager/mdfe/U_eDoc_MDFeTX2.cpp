/*
 * Writes one MDF-e from the database as TX2 text, a list of lines in which each group stands
 * between an opening and a closing mark. gerarTX2MDFe leads: it works out the hash, writes the
 * header and then calls one method per group, all of them appending to the same mdfe.MDFe, so the
 * order of the calls is the order of the text. The methods reuse a set of queries that live as
 * long as the generator, closing and reopening them for the MDF-e at hand. Some groups also depend
 * on technical notes, whose start dates are looked up and passed to the SQL as flags.
 */
#include "module/edoc_manager/mdfe/U_eDoc_MDFeTX2.h"

#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_TX2.h"
#include "module/edoc_manager/mdfe/U_eDoc_MDFeTX2_SQL.h"
#include "module/edoc_manager/mdfe/U_eDoc_SituacaoMDFe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/MdfeLayout.h"
#include "platform/rtl/DateTime.h"

// Each query gets its text once, here, and later uses change only the parameters. A new query
// needs a member, an initialiser and a text. All of them work on the same database, which must
// outlive the generator.
struct TGeradorTX2MDFe::Consultas {
    explicit Consultas(db::Database* b)
        : Q_TagsMDFe(b)
        , Q_TagsMDFeMunicipioCarregamento(b)
        , Q_TagsMDFePercurso(b)
        , Q_TagsMunicipioDescarga(b)
        , Q_TagsMDFeCTe(b)
        , Q_TagsMDFeCT(b)
        , Q_TagsMDFeNFe(b)
        , Q_TagsMDFeNF(b)
        , Q_TagsMDFeLacre(b)
        , Q_TagsMDFeModalRodoviario(b)
        , Q_TagsMDFeCiotRodoviario(b)
        , Q_TagsMDFeCondutor(b)
        , Q_TagsMDFeReboque(b)
        , Q_TagsMDFeValePedagio(b)
        , Q_TagsMDFeContratante(b)
        , Q_TagsMDFeSeguro(b)
        , Q_TagsMDFeAverbacao(b)
        , Q_TagsMDFeInfPag(b)
        , Q_TagsMDFeComp(b)
        , Q_TagsMDFeInfPrazo(b)
        , Q_Dados(b)
    {
        using namespace mdfe_tx2_sql;
        Q_TagsMDFe.SQL.SetText(TagsMDFe());
        Q_TagsMDFeMunicipioCarregamento.SQL.SetText(TagsMDFeMunicipioCarregamento());
        Q_TagsMDFePercurso.SQL.SetText(TagsMDFePercurso());
        Q_TagsMunicipioDescarga.SQL.SetText(TagsMunicipioDescarga());
        Q_TagsMDFeCTe.SQL.SetText(TagsMDFeCTe());
        Q_TagsMDFeCT.SQL.SetText(TagsMDFeCT());
        Q_TagsMDFeNFe.SQL.SetText(TagsMDFeNFe());
        Q_TagsMDFeNF.SQL.SetText(TagsMDFeNF());
        Q_TagsMDFeLacre.SQL.SetText(TagsMDFeLacre());
        Q_TagsMDFeModalRodoviario.SQL.SetText(TagsMDFeModalRodoviario());
        Q_TagsMDFeCiotRodoviario.SQL.SetText(TagsMDFeCiotRodoviario());
        Q_TagsMDFeCondutor.SQL.SetText(TagsMDFeCondutor());
        Q_TagsMDFeReboque.SQL.SetText(TagsMDFeReboque());
        Q_TagsMDFeValePedagio.SQL.SetText(TagsMDFeValePedagio());
        Q_TagsMDFeContratante.SQL.SetText(TagsMDFeContratante());
        Q_TagsMDFeSeguro.SQL.SetText(TagsMDFeSeguro());
        Q_TagsMDFeAverbacao.SQL.SetText(TagsMDFeAverbacao());
        Q_TagsMDFeInfPag.SQL.SetText(TagsMDFeInfPag());
        Q_TagsMDFeComp.SQL.SetText(TagsMDFeComp());
        Q_TagsMDFeInfPrazo.SQL.SetText(TagsMDFeInfPrazo());
        Q_Dados.SQL.SetText(DadosHashMDFe());
    }
    db::Query Q_TagsMDFe, Q_TagsMDFeMunicipioCarregamento, Q_TagsMDFePercurso, Q_TagsMunicipioDescarga,
        Q_TagsMDFeCTe, Q_TagsMDFeCT, Q_TagsMDFeNFe, Q_TagsMDFeNF, Q_TagsMDFeLacre, Q_TagsMDFeModalRodoviario,
        Q_TagsMDFeCiotRodoviario, Q_TagsMDFeCondutor, Q_TagsMDFeReboque, Q_TagsMDFeValePedagio,
        Q_TagsMDFeContratante, Q_TagsMDFeSeguro, Q_TagsMDFeAverbacao, Q_TagsMDFeInfPag, Q_TagsMDFeComp,
        Q_TagsMDFeInfPrazo, Q_Dados;
};

namespace mdfe_tx2 {

using Fecha = TFechaQueryTX2;

// For infPercurso this gives incluirinfPercurso, and fecha gives salvarinfPercurso; both must be
// called with the same group name.
QString abre(const QString& grupo)
{
    return QStringLiteral("incluir") + grupo;
}

QString fecha(const QString& grupo)
{
    return QStringLiteral("salvar") + grupo;
}

// The row's fields with their ids as the MDF-e layout spells them: the
// database reports every column name in upper case.
void campos(QStringList& lista, db::Query& q)
{
    // Built on the first call and then shared. It is a copy of the NF-e policy with only the
    // naming of fields replaced, so a change to the other NF-e rules also reaches the MDF-e.
    static const TPoliticaTX2 politica = [] {
        TPoliticaTX2 p = PoliticaTX2NFe();
        p.nomeCampo = &edoc::mdfeFieldId;
        return p;
    }();
    gerarCamposTX2(lista, q, politica);
}

// Sets a parameter and does not open the query, so it has to run before reabre, which leaves the
// flags as they are.
void flag(db::Query& q, const char* nome, bool vigente)
{
    q.ParamByName(QString::fromLatin1(nome)).SetAsInteger(vigente ? 1 : 0);
}

} // namespace mdfe_tx2

TGeradorTX2MDFe::TGeradorTX2MDFe(EdocManagerCore& nucleo, TPoliticaTX2MDFe politica)
    : m_nucleo(nucleo)
    , m_politica(std::move(politica))
    , m_banco(nucleo.banco())
    , m_q(std::make_unique<Consultas>(nucleo.banco()))
{
    // hashCSRTMDFe calls this function without testing it, so an empty one is replaced here.
    if (!m_politica.hashResponsavelTecnico)
        m_politica.hashResponsavelTecnico = &hashCSRTEmpresa;
}

// Defined here, where Consultas is a complete type, as the unique_ptr needs in order to destroy
// it.
TGeradorTX2MDFe::~TGeradorTX2MDFe() = default;

// Sets ID_MDFE alone; any other parameter must be set beforehand. The query comes back open on its
// first row, and the command is counted only once the opening has succeeded.
db::Query& TGeradorTX2MDFe::reabre(db::Query& q, double id_mdfe)
{
    q.Close();
    q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
    q.Open();
    ++m_comandos;
    return q;
}

// Expects an open query and runs from its current row to the end. Two drivers give two complete
// blocks, and an empty result gives no lines at all, not even the marks.
void TGeradorTX2MDFe::grupos(QStringList& lista, const QString& abre, const QString& fecha, db::Query& q)
{
    for (; !q.Eof(); q.Next()) {
        lista.append(abre);
        mdfe_tx2::campos(lista, q);
        lista.append(fecha);
    }
}

// Reduces the environment's text to its first letter, so " Teste " gives T. With no function set,
// or a blank answer, it is P.
QString TGeradorTX2MDFe::letraAmbiente() const
{
    const QString ambiente =
        m_politica.ambienteMostrado ? m_politica.ambienteMostrado().trimmed() : QString();
    return ambiente.isEmpty() ? QStringLiteral("P") : ambiente.left(1);
}

double TGeradorTX2MDFe::dataVigenciaNotaTecnicaMDFe(const QString& codigo, double versao, double id_mdfe)
{
    double empresa = 0;
    QString modelo;
    // Without a company and model there is nothing to look up. The date returned is the very one
    // notaTecnicaVigente rejects, so the note counts as not in force.
    if (!m_nucleo.empresaModeloMDFe(int(id_mdfe), empresa, modelo))
        return rtl::EncodeDate(2021, 1, 1);
    ++m_comandos;
    return dataVigenciaNotaTecnica(m_banco, codigo, modelo, letraAmbiente(), versao, empresa);
}

bool TGeradorTX2MDFe::notaTecnicaVigente(const QString& codigo, double versao, double id_mdfe)
{
    const double inicio = dataVigenciaNotaTecnicaMDFe(codigo, versao, id_mdfe);
    // The first comparison is strict: exactly 1 January 2021 means no real start date. A note
    // starting on 10 May 2021 is in force from midnight of that day.
    return inicio > rtl::EncodeDate(2021, 1, 1) && inicio <= DataHoraServidor();
}

// Keeps the code and version in one place for the three groups that need them: Rodo, disp and
// infPag. Each call looks the date up again.
bool TGeradorTX2MDFe::notaTecnica2021001Vigente(double id_mdfe)
{
    return notaTecnicaVigente(QStringLiteral("2021.001"), 1.01, id_mdfe);
}

// Draws the next value of a database sequence, so every call uses up a number. gerarTX2MDFe does
// not call it but receives the lot number.
double TGeradorTX2MDFe::gerarNumeroLoteMDFe()
{
    return ProximoSequencial(QStringLiteral("korda_fis.sq_mdfe_numero_lote"));
}

QString TGeradorTX2MDFe::hashCSRTMDFe(double id_mdfe)
{
    db::Query& dados = m_q->Q_Dados;
    mdfe_tx2::Fecha fecha(dados);
    reabre(dados, id_mdfe);
    // The empty test comes first, so the field is read only when there is a row. An empty hash is
    // a normal result here, not an error.
    if (dados.IsEmpty() || dados.FieldByName(QStringLiteral("ENVIA_HASH")).AsInteger() != 1)
        return {};
    return m_politica.hashResponsavelTecnico(dados.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(),
                                             dados.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString());
}

void TGeradorTX2MDFe::gerarTX2MDFe(TMDFe& mdfe, double numeroLote)
{
    // Starting from an empty list lets the same object be generated again without doubling its
    // lines. If a later step throws, the list keeps what was written so far and nothing is saved.
    mdfe.MDFe.clear();
    const double id = mdfe.id_mdfe;
    // Worked out first because it is a parameter of the header query below.
    const QString hash = hashCSRTMDFe(id);
    QStringList& lista = mdfe.MDFe;
    {
        db::Query& tags = m_q->Q_TagsMDFe;
        mdfe_tx2::Fecha fecha(tags);
        tags.Close();
        tags.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id);
        tags.ParamByName(QStringLiteral("hashCSRT")).SetAsString(hash);
        tags.Open();
        ++m_comandos;
        // ID_3 holds the prefix MDFe followed by the 44 digits of the access key, so the first
        // four characters are skipped. No row, or a value of four characters or fewer, gives an
        // empty key.
        const QString chave =
            tags.IsEmpty() ? QString() : tags.FieldByName(QStringLiteral("ID_3")).AsString().mid(4, 44);
        // Stops before the first line is appended and before chave_acesso is changed.
        if (chave.trimmed().isEmpty())
            throw Excecao(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
        mdfe.chave_acesso = chave;
        lista.append(QStringLiteral("incluirenviMDFe"));
        // Format f with no decimals writes lot 1234567 in full; the default format would turn it
        // into 1.23457e+06.
        lista.append(QStringLiteral("idLote=") + QString::number(numeroLote, 'f', 0));
        lista.append(QStringLiteral("versao=3.00"));
        mdfe_tx2::campos(lista, tags);
        // The header block is closed here, so the groups that follow stand after it and not inside
        // it.
        lista.append(QStringLiteral("salvarenviMDFe"));
    }
    // Keep this sequence when adding a group: no later step sorts the lines.
    gerarTX2MDFeMunCarrega(mdfe);
    gerarTX2MDFePercurso(mdfe);
    gerarTX2MDFeMunDescarga(mdfe);
    gerarTX2MDFeLacres(mdfe);
    gerarTX2MDFeRodo(mdfe);
    gerarInfCIOTTX2MDFe(mdfe);
    gerarTX2MDFeCondutor(mdfe);
    gerarTX2MDFeReboque(mdfe);
    gerarTX2MDFeValePedagio(mdfe);
    gerarInfContratanteTX2MDFe(mdfe);
    gerarSeguroTX2MDFe(mdfe);
    gerarTX2MDFeInfPag(mdfe);
    gerarTX2MDFeComp(mdfe);
    gerarTX2MDFeInfPrazo(mdfe);
    // Reached only after every group has been written, so a partial text is never stored. The line
    // break goes between lines and not after the last. Without this option the text stays in
    // mdfe.MDFe alone.
    if (m_politica.gravarTexto)
        gravarTX2MDFe(m_banco, id, lista.join(QStringLiteral("\r\n")));
}

void TGeradorTX2MDFe::gerarTX2MDFeMunCarrega(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeMunicipioCarregamento;
    mdfe_tx2::Fecha fecha(q);
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("infMunCarrega")),
           mdfe_tx2::fecha(QStringLiteral("infMunCarrega")), q);
}

void TGeradorTX2MDFe::gerarTX2MDFePercurso(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFePercurso;
    mdfe_tx2::Fecha fecha(q);
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("infPercurso")),
           mdfe_tx2::fecha(QStringLiteral("infPercurso")), q);
}

// The documents of a municipality must lie between its two marks, so this loop writes the marks
// itself instead of using grupos. The outer query stays on its row while the four document queries
// run.
void TGeradorTX2MDFe::gerarTX2MDFeMunDescarga(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMunicipioDescarga;
    mdfe_tx2::Fecha fecha(q);
    for (reabre(q, mdfe.id_mdfe); !q.Eof(); q.Next()) {
        mdfe.MDFe.append(QStringLiteral("incluirinfMunDescarga"));
        mdfe_tx2::campos(mdfe.MDFe, q);
        // This code links the levels: the document queries filter by it together with the MDF-e
        // id.
        const int municipio = int(q.FieldByName(QStringLiteral("CMUNDESCARGA_46")).AsInteger());
        gerarTX2MDFeInfCTe(mdfe, municipio);
        gerarTX2MDFeInfCT(mdfe, municipio);
        gerarTX2MDFeInfNFe(mdfe, municipio);
        gerarTX2MDFeInfNF(mdfe, municipio);
        mdfe.MDFe.append(QStringLiteral("salvarinfMunDescarga"));
    }
}

// Opens the query for one municipality; a kind of document it does not have adds nothing. With two
// municipalities the unloading part runs one outer query and eight of these, nine commands in all.
void TGeradorTX2MDFe::gruposMunicipio(TMDFe& mdfe, db::Query& q, const QString& grupo, int municipio)
{
    mdfe_tx2::Fecha fecha(q);
    q.Close();
    q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(mdfe.id_mdfe);
    q.ParamByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE")).SetAsInteger(municipio);
    q.Open();
    ++m_comandos;
    grupos(mdfe.MDFe, mdfe_tx2::abre(grupo), mdfe_tx2::fecha(grupo), q);
}

void TGeradorTX2MDFe::gerarTX2MDFeInfCTe(TMDFe& mdfe, int municipio)
{
    gruposMunicipio(mdfe, m_q->Q_TagsMDFeCTe, QStringLiteral("infCTe"), municipio);
}

void TGeradorTX2MDFe::gerarTX2MDFeInfCT(TMDFe& mdfe, int municipio)
{
    gruposMunicipio(mdfe, m_q->Q_TagsMDFeCT, QStringLiteral("infCT"), municipio);
}

void TGeradorTX2MDFe::gerarTX2MDFeInfNFe(TMDFe& mdfe, int municipio)
{
    gruposMunicipio(mdfe, m_q->Q_TagsMDFeNFe, QStringLiteral("infNFe"), municipio);
}

void TGeradorTX2MDFe::gerarTX2MDFeInfNF(TMDFe& mdfe, int municipio)
{
    gruposMunicipio(mdfe, m_q->Q_TagsMDFeNF, QStringLiteral("infNF"), municipio);
}

void TGeradorTX2MDFe::gerarTX2MDFeLacres(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeLacre;
    mdfe_tx2::Fecha fecha(q);
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("lacres")), mdfe_tx2::fecha(QStringLiteral("lacres")), q);
}

void TGeradorTX2MDFe::gerarTX2MDFeRodo(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeModalRodoviario;
    mdfe_tx2::Fecha fecha(q);
    // Closed before the flag changes, so that the opening inside reabre runs with the new value.
    q.Close();
    mdfe_tx2::flag(q, "NT_2021_001", notaTecnica2021001Vigente(mdfe.id_mdfe));
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("Rodo")), mdfe_tx2::fecha(QStringLiteral("Rodo")), q);
}

void TGeradorTX2MDFe::gerarInfCIOTTX2MDFe(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeCiotRodoviario;
    mdfe_tx2::Fecha fecha(q);
    reabre(q, mdfe.id_mdfe);
    // These marks are written in upper case and so do not go through abre and fecha, which would
    // give a lower-case prefix.
    grupos(mdfe.MDFe, QStringLiteral("INCLUIRINFCIOT"), QStringLiteral("SALVARINFCIOT"), q);
}

void TGeradorTX2MDFe::gerarTX2MDFeCondutor(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeCondutor;
    mdfe_tx2::Fecha fecha(q);
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("condutor")), mdfe_tx2::fecha(QStringLiteral("condutor")),
           q);
}

void TGeradorTX2MDFe::gerarTX2MDFeReboque(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeReboque;
    mdfe_tx2::Fecha fecha(q);
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("veicReboque")),
           mdfe_tx2::fecha(QStringLiteral("veicReboque")), q);
}

void TGeradorTX2MDFe::gerarTX2MDFeValePedagio(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeValePedagio;
    mdfe_tx2::Fecha fecha(q);
    q.Close();
    mdfe_tx2::flag(q, "NT_2021_001", notaTecnica2021001Vigente(mdfe.id_mdfe));
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("disp")), mdfe_tx2::fecha(QStringLiteral("disp")), q);
}

void TGeradorTX2MDFe::gerarInfContratanteTX2MDFe(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeContratante;
    mdfe_tx2::Fecha fecha(q);
    q.Close();
    // Depends on note 2022.001 and not on 2021.001 as Rodo and disp do; infPag takes both.
    mdfe_tx2::flag(q, "NT_2022_001", notaTecnicaVigente(QStringLiteral("2022.001"), 1, mdfe.id_mdfe));
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, QStringLiteral("INCLUIRINFCONTRATANTE"), QStringLiteral("SALVARINFCONTRATANTE"), q);
}

// Two levels, as with the municipalities: an insurance row with two endorsements gives incluirseg,
// its fields, two INCLUIRNAVER blocks and then salvarseg.
void TGeradorTX2MDFe::gerarSeguroTX2MDFe(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeSeguro;
    db::Query& averbacao = m_q->Q_TagsMDFeAverbacao;
    mdfe_tx2::Fecha fecha(q);
    for (reabre(q, mdfe.id_mdfe); !q.Eof(); q.Next()) {
        mdfe.MDFe.append(QStringLiteral("incluirseg"));
        mdfe_tx2::campos(mdfe.MDFe, q);
        {
            // The inner scope ends the use of this query before the next insurance row opens it
            // again with another ID_MDFE_SEGURO.
            mdfe_tx2::Fecha fechaAverbacao(averbacao);
            averbacao.Close();
            averbacao.ParamByName(QStringLiteral("ID_MDFE_SEGURO"))
                .SetAsFloat(q.FieldByName(QStringLiteral("ID_MDFE_SEGURO")).AsFloat());
            averbacao.Open();
            ++m_comandos;
            grupos(mdfe.MDFe, QStringLiteral("INCLUIRNAVER"), QStringLiteral("SALVARNAVER"), averbacao);
        }
        mdfe.MDFe.append(QStringLiteral("salvarseg"));
    }
}

// Three flags mean three date lookups before the query itself: four commands when the company is
// known, and one when it is not, since each lookup then ends early.
void TGeradorTX2MDFe::gerarTX2MDFeInfPag(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeInfPag;
    mdfe_tx2::Fecha fecha(q);
    q.Close();
    mdfe_tx2::flag(q, "NT_2021_001", notaTecnica2021001Vigente(mdfe.id_mdfe));
    mdfe_tx2::flag(q, "NT_2021_002", notaTecnicaVigente(QStringLiteral("2021.002"), 1.02, mdfe.id_mdfe));
    mdfe_tx2::flag(q, "NT_2022_001", notaTecnicaVigente(QStringLiteral("2022.001"), 1, mdfe.id_mdfe));
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("infPag")), mdfe_tx2::fecha(QStringLiteral("infPag")), q);
}

// Selected by the MDF-e alone, not by payment, so these blocks come after all the infPag blocks
// and are not nested in them.
void TGeradorTX2MDFe::gerarTX2MDFeComp(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeComp;
    mdfe_tx2::Fecha fecha(q);
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("Comp")), mdfe_tx2::fecha(QStringLiteral("Comp")), q);
}

// The last group; after it gerarTX2MDFe has only the saving left to do.
void TGeradorTX2MDFe::gerarTX2MDFeInfPrazo(TMDFe& mdfe)
{
    db::Query& q = m_q->Q_TagsMDFeInfPrazo;
    mdfe_tx2::Fecha fecha(q);
    reabre(q, mdfe.id_mdfe);
    grupos(mdfe.MDFe, mdfe_tx2::abre(QStringLiteral("infPrazo")), mdfe_tx2::fecha(QStringLiteral("infPrazo")),
           q);
}
