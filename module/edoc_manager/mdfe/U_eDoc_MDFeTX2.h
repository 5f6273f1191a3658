#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EdocManagerCore;
namespace db {
class Database;
class Query;
} // namespace db

// One MDF-e being issued.
struct TMDFe {
    int id_mdfe = 0; // KORDA_FIS.MDFE.ID_MDFE
    QStringList MDFe;
    QString chave_acesso;
    QString descricaoFormaEmissao;
    QString situacao;
    QString descricao_situacao;
    QString retorno_completo;
};

// What differs between the managers that build the MDF-e text: where the
// environment letter of the technical-note dates comes from (the shown
// environment label of each window), how the technical responsible's hash
// is made of the company and the MDF-e's key, and whether the finished text
// is stored on the MDF-e.
struct TPoliticaTX2MDFe {
    // The environment label's text; its first letter is the environment,
    // "P" when empty.
    std::function<QString()> ambienteMostrado;
    // The hashCSRT of the company for the key; by default the CSRT setting
    // of the company (CSRTEmpresa) hashed with the key.
    std::function<QString(double empresa, const QString& chave)> hashResponsavelTecnico;
    bool gravarTexto = true;
};

// The MDF-e TX2 text: the batch header with the MDF-e's main fields, then
// the fixed sequence of groups (the unloading municipalities holding their
// documents, the insurances their endorsements). The tag queries are
// prepared once and reopened for each MDF-e and municipality.
class TGeradorTX2MDFe {
public:
    TGeradorTX2MDFe(EdocManagerCore& nucleo, TPoliticaTX2MDFe politica);
    ~TGeradorTX2MDFe();
    TGeradorTX2MDFe(const TGeradorTX2MDFe&) = delete;
    TGeradorTX2MDFe& operator=(const TGeradorTX2MDFe&) = delete;

    // Builds mdfe.MDFe with the batch's "idLote=", sets mdfe.chave_acesso
    // and stores the text on the MDF-e.
    void gerarTX2MDFe(TMDFe& mdfe, double numeroLote);
    // The next number of the MDF-e batch sequence.
    double gerarNumeroLoteMDFe();

    void gerarTX2MDFeMunCarrega(TMDFe& mdfe);
    void gerarTX2MDFePercurso(TMDFe& mdfe);
    void gerarTX2MDFeMunDescarga(TMDFe& mdfe);
    void gerarTX2MDFeInfCTe(TMDFe& mdfe, int municipio);
    void gerarTX2MDFeInfCT(TMDFe& mdfe, int municipio);
    void gerarTX2MDFeInfNFe(TMDFe& mdfe, int municipio);
    void gerarTX2MDFeInfNF(TMDFe& mdfe, int municipio);
    void gerarTX2MDFeLacres(TMDFe& mdfe);
    void gerarTX2MDFeRodo(TMDFe& mdfe);
    void gerarInfCIOTTX2MDFe(TMDFe& mdfe);
    void gerarTX2MDFeCondutor(TMDFe& mdfe);
    void gerarTX2MDFeReboque(TMDFe& mdfe);
    void gerarTX2MDFeValePedagio(TMDFe& mdfe);
    void gerarInfContratanteTX2MDFe(TMDFe& mdfe);
    void gerarSeguroTX2MDFe(TMDFe& mdfe);
    void gerarTX2MDFeInfPag(TMDFe& mdfe);
    void gerarTX2MDFeComp(TMDFe& mdfe);
    void gerarTX2MDFeInfPrazo(TMDFe& mdfe);

    // Whether the note is in force for the MDF-e: its start date for the
    // MDF-e's company, model and environment is after 01/01/2021 and not
    // after the server's date and time.
    bool notaTecnicaVigente(const QString& codigo, double versao, double id_mdfe);
    bool notaTecnica2021001Vigente(double id_mdfe);
    // The start date (a date number); 01/01/2021 for an MDF-e not found.
    double dataVigenciaNotaTecnicaMDFe(const QString& codigo, double versao, double id_mdfe);
    // The environment letter the note dates are read for.
    QString letraAmbiente() const;
    // Statements run so far (queries opened).
    int comandos() const { return m_comandos; }

private:
    db::Query& reabre(db::Query& q, double id_mdfe);
    // One group per row: "incluir<grupo>" (or the upper-case pair given),
    // the row's fields, the closing line; the query closed after.
    void grupos(QStringList& lista, const QString& abre, const QString& fecha, db::Query& q);
    void gruposMunicipio(TMDFe& mdfe, db::Query& q, const QString& grupo, int municipio);
    QString hashCSRTMDFe(double id_mdfe);

    EdocManagerCore& m_nucleo;
    TPoliticaTX2MDFe m_politica;
    db::Database* m_banco;
    int m_comandos = 0;
    struct Consultas;
    std::unique_ptr<Consultas> m_q;
};
