#pragma once

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QTextEdit;
namespace db {
class Database;
class Dataset;
} // namespace db

// Raised when the document manager does not know the coupon; the managers
// catch it and send the coupon again.
class TRegistroNaoEncontrado : public Excecao {
public:
    using Excecao::Excecao;
};

// Which coupon query a TSAT opens.
enum class TTipoConexao { tcBDE, tcDBE };
enum class TTipoEnvioNFCe { teNFCE, TeNFE, TeCFE };

// A coupon as the web-API manager hands it over.
struct TNFCe {
    double id_NFCe = 0;
    std::shared_ptr<QStringList> NFCe;
    QString chave_acesso;
    QString situacao;
    QString descricao_situacao;
    TTipoEnvioNFCe TipoEnvio = TTipoEnvioNFCe::teNFCE;
};

// The client of the document-manager service that drives the SAT device of
// a point of sale, for one operation on one coupon of KORDA_PDV.CUPOM: it
// builds and sends the coupon's TX2 text, queries, cancels and prints it,
// and writes the resulting state back to the coupon. Every failure is an
// exception with the system's message. Service addresses are
// "http://" + SAT_IP + ":" + SAT_PORT + path; an address written with its
// scheme ("https://...") keeps it.
class TSAT {
public:
    // With a connection every read and write of the client runs on it (the
    // point of sale's own); without one on the module's shared database.
    TSAT(double id_cupom, TTipoConexao tipoConexao, db::Database* conexao = nullptr);
    explicit TSAT(double sequencialPDV);
    ~TSAT();
    TSAT(const TSAT&) = delete;
    TSAT& operator=(const TSAT&) = delete;

    TRetornoManager enviarCFESat(int32_t vExisteCST900, TNFCe& rCFe, db::Dataset& q_Parametros,
                                 QTextEdit* mmFita);
    void GerarTX2Sat(int32_t vExisteCST900, TNFCe& rCFe, db::Dataset& q_Parametros, QTextEdit* mmFita);
    TRetornoManager ConsultarCFeSAT();
    // The justification is not sent.
    TRetornoManager CancelarCFESAT(const QString& Chave_Acesso, const QString& justificativa);
    QString ImprimirCFE(const QString& chaveAcesso);

    const QString& descricao() const { return FDescricao; }
    const QString& chave() const { return FChave; }
    const QString& numeroCupom() const { return FNumeroCupom; }
    const QString& protocolo() const { return FProtocolo; }
    const QString& delimitador() const { return FDelimitador; }
    const QString& Stat() const { return FStat; }
    const QString& NomeImpressora() const { return FNomeImpressora; }
    const QString& Serie() const { return FSerie; }

private:
    QString Url(const QString& caminho) const;
    void LiberaFormulario();
    void VerificaParametros(db::Dataset& cupom);
    void VerificaComunicacao() const;
    void AtualizaSituacaoCupom(const QString& situacao);
    void GravaTX2Cupom(const QString& texto);
    void LeRetornoEnvioSAT(const QString& retorno);
    void LeRetornoCancelamentoSAT(const QString& retorno);
    void LeRetornoConsultaSAT(const QString& retorno);
    void VerificaExcecaoSAT(const QString& retorno) const;
    // The fields of a reply split at the delimiter; the delimiter message when it has none.
    QStringList Campos(const QString& retorno) const;

    db::Database& banco() const;

    db::Database* FConexao = nullptr;
    QString FPortaSat;
    QString FIpSat;
    QString FSerie;
    double FSequencialPDV = 0;
    QString FIdCupom;
    QString FDelimitador;
    QString FDescricao;
    QString FChave;
    QString FNumeroCupom;
    QString FProtocolo;
    QString FStat;
    QString FNumeroCupomConsulta;
    QString FNomeImpressora;
    QString FFormaImpressao;
    QString FDataEmissao;
    QString FHoraEmissao;
};
