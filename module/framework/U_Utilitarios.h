#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <cstdint>

// Text, number and null helpers shared by every screen and print layout.
// Texts are 16-bit strings; positions are 1-based as in the callers' code.

QString SoNumeros(const QString& Texto);
// The digits read as a number, at least 15 digits, zero-padded; never cut.
QString SoNumeros15(const QString& Texto);
// Only the blank character is trimmed, not tabs or line breaks.
QString TiraBrancos(const QString& Texto);
QString EspacosEsquerda(const QString& Texto, int Tamanho);
QString ZerosEsquerda(const QString& Texto, int Tamanho);
QString Replica(QChar Caractere, int Quantidade);
QString TrocaCaractere(const QString& Texto, QChar De, QChar Para);
QString ApagaTrecho(const QString& Texto, int Posicao, int Quantidade);
QString RemoveAcentos(const QString& Texto);

// Brazilian number text ("1.234,56"); Padrao when it is not a number.
double TextoParaNumero(const QString& Texto, double Padrao);
// Valor at Casas decimals, ties to even.
double Arredonda(std::uint8_t Casas, double Valor);
rtl::Variant NvlVariant(const rtl::Variant& Valor, const rtl::Variant& Padrao);

struct TRegistroDataHora {
    std::uint16_t Ano = 0;
    std::uint16_t Mes = 0;
    std::uint16_t Dia = 0;
    std::uint16_t Hora = 0;
    std::uint16_t Minuto = 0;
    std::uint16_t Segundo = 0;
    std::uint16_t Milissegundo = 0;
};

// DataHora is a TDateTime: days since 1899-12-30, the fraction the time.
void DecodificaDataHora(TRegistroDataHora& Registro, double DataHora);
