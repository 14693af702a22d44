"""Drawing, packing and bookkeeping helpers shared by the asset recipes."""
