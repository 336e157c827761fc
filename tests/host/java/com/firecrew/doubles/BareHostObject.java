package com.firecrew.doubles;

/** A host object from a shell that has none of the methods the game calls. */
public class BareHostObject {}
