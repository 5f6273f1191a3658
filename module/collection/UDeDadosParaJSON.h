#pragma once

#include <QString>

#include <vector>

// How a data-set column travels in the boleto service's JSON.
enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One field of a boleto service request: the data-set column it comes from
// (empty: no data set has it, the field goes with its default), the JSON
// field and its type.
class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& NomeColunaDataSet, const QString& NomeColunaAPI,
                     TJSONTipoCampo TipoDoCampoJSON);

    const QString& NomeColunaDataSet() const { return m_nomeColunaDataSet; }
    const QString& NomeColunaAPI() const { return m_nomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return m_tipoDoCampoJSON; }
    void SetNomeColunaDataSet(const QString& Valor) { m_nomeColunaDataSet = Valor; }
    void SetNomeColunaAPI(const QString& Valor) { m_nomeColunaAPI = Valor; }
    void SetTipoDoCampoJSON(TJSONTipoCampo Valor) { m_tipoDoCampoJSON = Valor; }

private:
    QString m_nomeColunaDataSet;
    QString m_nomeColunaAPI;
    TJSONTipoCampo m_tipoDoCampoJSON;
};

// The boleto object's 59 fields, in the order they are sent; built once,
// alive until the library unloads.
const std::vector<TDeDadosParaJSON>& ListaCamposBoleto();
// The print request's one field (TIPO_IMPRESSAO_PLUGBOLETO as "TipoImpressao").
const std::vector<TDeDadosParaJSON>& ListaCamposImpressao();
