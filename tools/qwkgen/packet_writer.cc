// PENDING: the packet generator library; replaced by its owner.
