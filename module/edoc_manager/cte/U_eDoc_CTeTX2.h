#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class EdocManagerCore;
namespace db {
class Database;
class Query;
} // namespace db

// What tells one manager's CT-e text from another's: the web-API service
// mails the CT-e to its taker from the text's e-mail line; the in-process
// component takes no such line.
struct TPoliticaTX2CTe {
    bool linhaEmail = true;
};

// One CT-e being issued.
struct TCTe {
    int id_cte = 0; // KORDA_FIS.CTE.ID_CTE
    QStringList CTe;
    QString chave_acesso;
    QString descricaoFormaEmissao;
    QString situacao;
    QString descricao_situacao;
};

// The CT-e TX2 text: the header group and the fixed sequence of sub-groups,
// then (for the web-API service) the taker's e-mail line; and the batch
// header of the layouts that send batches. The tag queries are prepared
// once and reopened per CT-e.
class TGeradorTX2CTe {
public:
    explicit TGeradorTX2CTe(EdocManagerCore& nucleo, TPoliticaTX2CTe politica = {});
    ~TGeradorTX2CTe();
    TGeradorTX2CTe(const TGeradorTX2CTe&) = delete;
    TGeradorTX2CTe& operator=(const TGeradorTX2CTe&) = delete;

    // Builds cte.CTe, sets cte.chave_acesso and stores the text in the CT-e.
    void gerarTX2CTe(TCTe& cte);
    // Takes the next batch number; unless the company's CT-e layout is
    // 4.00, appends the batch header. Returns the number.
    double gerarLoteEnvioCTe(QStringList& lista);
    // The company's CT-e layout version, trimmed.
    QString versaoCTeModal();

    // The pre-send check of the vehicle and ICMS values; failures go to the
    // log in red. True when none failed.
    bool validarTagsCTe(const QString& documento, double id_cte);
    // "" or exactly one state code (case ignored).
    static bool validarUF(const QString& uf);

private:
    void gerarTX2CTeDocumentos(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeComponentes(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeCarga(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeSeguro(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeDocAnterior(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeMultimodal(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeComplemento(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeComplementoComponentes(QStringList& lista, double id_cte_complemento);
    void gerarTX2CTeValePedagio(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeVeiculos(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeMotoristas(QStringList& lista, const TCTe& cte);
    void gerarTX2CTeEmail(QStringList& lista, const TCTe& cte);

    db::Query& reabre(db::Query& q, double id_cte);
    // One group per row: "incluir<grupo>", the row's fields, "salvar<grupo>".
    void grupos(QStringList& lista, const QString& grupo, db::Query& q, double id_cte);
    QString hashCSRTCTe(double id_cte);

    EdocManagerCore& m_nucleo;
    TPoliticaTX2CTe m_politica;
    db::Database* m_banco;
    struct Consultas;
    std::unique_ptr<Consultas> m_q;
};
