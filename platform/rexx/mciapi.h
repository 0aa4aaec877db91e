// The multimedia REXX function package MCIAPI: mciRxInit, mciRxSendString and mciRxExit,
// served in-process by the layer's MCI string commands.
#pragma once

namespace pmrexx {

// Registers the package's functions with the interpreter, once per process, so that a
// script's RxFuncAdd of them finds them already there.
void registerMciPackage();

// For the test seam: while set, every call of the package's functions is an incorrect call,
// which stops the script with a REXX error.
void setMciPackageRefusesCalls(bool refuse);

}  // namespace pmrexx
