#pragma once
#include <functional>

// Runs the steps in one transaction of the program's connection: either every statement they
// run is stored, or, when a step throws, none is (the error passes on after the rollback).
void RunInTransaction(const std::function<void()>& steps);
