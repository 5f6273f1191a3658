#pragma once

#include "module/framework/C_DetailGrid5.h"

#include <QString>

#include <memory>
#include <vector>

class IImplementsEdoc;
class QLabel;
namespace db {
class Database;
class DataSource;
class Query;
} // namespace db
namespace ui {
class DataMemo;
}

// "Observações": the free-text observations of the documents selected in
// the e-document manager that opened it, written into every selected
// document of the same family in one transaction. The caller sets the five
// values below, shows it modally and frees it.
//
// The caller's observation row carries TIPO, OBSERVACOES and the document's
// key ID_DOCUMENTO. Types: "ne" incoming invoices, "ns" outgoing invoices
// (both by the manager's NF-e selection), "ct" CT-e (its CT-e selection) and
// "mdf" the MDF-e shown (by the row's key: the manager has no MDF-e
// selection).
class TF_eDocObservacao : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_eDocObservacao(QWidget* AOwner = nullptr);
    ~TF_eDocObservacao() override;

    QLabel* Label1 = nullptr;
    ui::DataMemo* DBMemo1 = nullptr;

    void prc_set_situacaoDocumento(const QString& p_situacao) { _situacao = p_situacao; }
    void prc_set_tipoObservacao(const QString& p_tipoObservacao) { _tipoObservacao = p_tipoObservacao; }
    void prc_set_database(db::Database* p_database) { _database = p_database; }
    void prc_set_dsObservacoes(db::DataSource* p_dataSource);
    void prc_set_telaEdoc(std::shared_ptr<IImplementsEdoc> p_telaEdoc) { _telaEdoc = std::move(p_telaEdoc); }

    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;

    void gravaObservacoes();
    void gravarObservacaoEntrada(db::Query& Q_Selecionadas);
    void gravarObservacaoSaida(db::Query& Q_Selecionadas);
    void gravarObservacaoCTe(db::Query& Q_Selecionadas);
    void gravarObservacaoMDFe();

private:
    // One statement per selected row, after the question for more than one.
    void Grava(db::Query& Q_Selecionadas, const QString& documentos, const QString& bloco,
               const QString& chave);
    void Executa(const std::vector<double>& chaves, const QString& bloco, const QString& nomeChave);

    QString _situacao;
    QString _tipoObservacao;
    db::Database* _database = nullptr;
    std::shared_ptr<IImplementsEdoc> _telaEdoc;
    db::DataSource* _dataSource = nullptr;
};
