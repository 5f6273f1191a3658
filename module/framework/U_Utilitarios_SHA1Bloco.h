#pragma once

#include <cstddef>
#include <cstdint>

// The SHA-1 compression function (FIPS 180-4, 6.1.2) over whole 64-byte
// blocks; uses the processor's SHA instructions when it has them.
void ComprimeBlocosSHA1(std::uint32_t Estado[5], const std::uint8_t* Dados, std::size_t Blocos);

// The portable version, exposed so tests can check both paths agree.
void ComprimeBlocosSHA1Portavel(std::uint32_t Estado[5], const std::uint8_t* Dados, std::size_t Blocos);
// True when ComprimeBlocosSHA1 takes the SHA-instruction path here.
bool SHA1TemInstrucoes();
